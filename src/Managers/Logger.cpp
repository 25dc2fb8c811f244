/*
 * Hands one error to each output in the caller's list, in list order: as text to the console, as a
 * stored value and a signal to the alert, as a report to the crash reporter.
 */
#include "Managers/Logger.h"

#include "Platform/PlatformSet.h"

Logger::Logger()
    : Logger(PlatformSet::current().console, PlatformSet::current().crashReporter)
{
}

Logger::Logger(std::shared_ptr<Console> console, std::shared_ptr<CrashReporter> crashlytics)
    : m_console(std::move(console))
    , m_crashlytics(std::move(crashlytics))
{
}

void Logger::log(const AnyError& error, const std::vector<Output>& outputs)
{
    for (const Output output : outputs) {
        switch (output) {
        case Output::console:
            // The text is built only while error logging is on.
            if (m_console->isErrorLoggingEnabled()) {
                m_console->logError(QStringLiteral("%1 (%2): %3")
                                        .arg(error.domain())
                                        .arg(error.code())
                                        .arg(error.localizedDescription()));
            }
            break;
        case Output::alert:
            // Stored before the signal, so a slot that calls alertError() gets the new error.
            m_alertError = AlertError{error};
            emit alertErrorChanged();
            break;
        case Output::crashlytics:
            m_crashlytics->record(error.reported());
            break;
        }
    }
}
