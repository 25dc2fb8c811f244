#pragma once

#include <QString>

#include <source_location>

enum class LogLevel { debug, info, warning, error };

// Where a log line was written from.
struct SourceLocation {
    QString file;
    QString function;
    int line = 0;

    static SourceLocation current(std::source_location location = std::source_location::current())
    {
        return {QString::fromUtf8(location.file_name()), QString::fromUtf8(location.function_name()),
                static_cast<int>(location.line())};
    }
};

// The console-and-file logging library: one console destination and one file destination.
class LogLibrary {
public:
    virtual ~LogLibrary() = default;
    virtual void write(LogLevel level, const QString& message, const SourceLocation& location) = 0;
};

// Lines written straight to the logging library, without a crash-reporter record.
namespace Log {

void debug(const QString& message, const SourceLocation& location = SourceLocation::current());
void info(const QString& message, const SourceLocation& location = SourceLocation::current());
void error(const QString& message, const SourceLocation& location = SourceLocation::current());

} // namespace Log
