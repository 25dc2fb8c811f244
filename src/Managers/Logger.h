#pragma once

#include "Platform/Backend/CrashReporter.h"
#include "Platform/Device/Console.h"
#include "Platform/Foundation/Error.h"

#include <QObject>

#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

// Sends an error to the system log, to the crash reporter or to an alert that a screen shows. One belongs
// to each service graph; used on the main thread.
class Logger final : public QObject {
    Q_OBJECT

public:
    enum class Output { console, alert, crashlytics };

    // An error raised to the user; its description is the wrapped error's.
    struct AlertError {
        AnyError error;
        const QString& localizedDescription() const { return error.localizedDescription(); }
    };

    Logger();
    Logger(std::shared_ptr<Console> console, std::shared_ptr<CrashReporter> crashlytics);

    void log(const AnyError& error, const std::vector<Output>& outputs);

    // The last error sent to the alert output; alertErrorChanged fires on each new one.
    const std::optional<AlertError>& alertError() const { return m_alertError; }

signals:
    void alertErrorChanged();

private:
    std::shared_ptr<Console> m_console;
    std::shared_ptr<CrashReporter> m_crashlytics;
    std::optional<AlertError> m_alertError;
};
