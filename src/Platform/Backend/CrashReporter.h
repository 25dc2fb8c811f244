#pragma once

#include <QMap>
#include <QString>

// An error as the crash reporter takes it: a domain, a code and text entries.
struct ReportedError {
    static constexpr auto descriptionKey = "NSLocalizedDescription";
    static constexpr auto failureReasonKey = "NSLocalizedFailureReason";

    QString domain;
    int code = 0;
    QMap<QString, QString> userInfo;

    friend bool operator==(const ReportedError&, const ReportedError&) = default;
};

// The backend's crash reporter: non-fatal error records and breadcrumb lines. Safe from any thread.
class CrashReporter {
public:
    virtual ~CrashReporter() = default;
    virtual void record(const ReportedError& error) = 0;
    virtual void log(const QString& message) = 0;
};
