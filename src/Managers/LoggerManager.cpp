/*
 * Sends each message to the log library and, as a non-fatal error named after its source file, to
 * the crash reporter; ManagerLog picks the function name a line is written under and passes the
 * line on.
 */
#include "Managers/LoggerManager.h"

#include "Platform/PlatformSet.h"

#include <QStringList>

namespace {

QString domainFor(const QString& file)
{
    // "src/Managers/A.cpp" gives "A.cpp"; an empty path, or one of slashes alone, leaves no part
    // and gives unknownFileDomain.
    const QStringList components = file.split('/', Qt::SkipEmptyParts);
    return components.isEmpty() ? QString::fromLatin1(LoggerManager::unknownFileDomain) : components.last();
}

} // namespace

LoggerManager::LoggerManager(std::shared_ptr<LogLibrary> logLibrary, std::shared_ptr<CrashReporter> crashlytics)
    : m_logLibrary(std::move(logLibrary))
    , m_crashlytics(std::move(crashlytics))
{
}

LoggerManager& LoggerManager::shared()
{
    // Built on the first call from the platform set current then; a later change of set does not
    // reach it.
    static LoggerManager instance(PlatformSet::current().logLibrary, PlatformSet::current().crashReporter);
    return instance;
}

void LoggerManager::log(const QString& message, const QString& file, const QString& function, int line)
{
    m_logLibrary->write(LogLevel::error, message, {file, function, line});
    m_crashlytics->record({
        .domain = domainFor(file),
        .code = nonFatalErrorCode,
        .userInfo = {{ReportedError::descriptionKey, function + ':' + QString::number(line)},
                     {ReportedError::failureReasonKey, message}},
    });
}

namespace ManagerLog {

SourceLocation site(const QString& function, const SourceLocation& location)
{
    // Only the function name is replaced; file and line stay the caller's.
    return {location.file, function.isEmpty() ? location.function : function, location.line};
}

void write(LoggerManagerLogic& logger, const QString& message, const QString& function, const SourceLocation& location)
{
    const SourceLocation where = site(function, location);
    logger.log(message, where.file, where.function, where.line);
}

} // namespace ManagerLog
