#pragma once

#include "Platform/Backend/CrashReporter.h"
#include "Platform/Logging/LogLibrary.h"
#include "Platform/Logging/LoggerManagerLogic.h"

#include <memory>

// The process-wide diagnostic log: each message goes to the console and the log file at the error level
// and is recorded with the crash reporter as a non-fatal error. Safe from any thread; keeps no state.
class LoggerManager final : public LoggerManagerLogic {
public:
    static constexpr int nonFatalErrorCode = -1001;
    static constexpr auto unknownFileDomain = "Unable_to_find_file";

    LoggerManager(std::shared_ptr<LogLibrary> logLibrary, std::shared_ptr<CrashReporter> crashlytics);
    static LoggerManager& shared();

    void log(const QString& message, const QString& file, const QString& function, int line) override;
    void log(const QString& message, const SourceLocation& location = SourceLocation::current())
    {
        log(message, location.file, location.function, location.line);
    }

private:
    std::shared_ptr<LogLibrary> m_logLibrary;
    std::shared_ptr<CrashReporter> m_crashlytics;
};

// How the managers write their diagnostic lines. The file and line are the caller's; the function is the
// name a line is known by where one is fixed for it ("storeParentLocally(_:)"), else the caller's own.
namespace ManagerLog {

SourceLocation site(const QString& function = {}, const SourceLocation& location = SourceLocation::current());
// Through `logger`, so also to the crash reporter.
void write(LoggerManagerLogic& logger, const QString& message, const QString& function = {},
           const SourceLocation& location = SourceLocation::current());

} // namespace ManagerLog
