/*
 * Passes each message on with a fixed level and the given location; the log is asked of
 * PlatformSet on every call, never kept here.
 */
#include "Platform/Logging/LogLibrary.h"
#include "Platform/PlatformSet.h"

namespace Log {

void debug(const QString& message, const SourceLocation& location)
{
    PlatformSet::log().write(LogLevel::debug, message, location);
}

void info(const QString& message, const SourceLocation& location)
{
    PlatformSet::log().write(LogLevel::info, message, location);
}

void error(const QString& message, const SourceLocation& location)
{
    PlatformSet::log().write(LogLevel::error, message, location);
}

} // namespace Log
