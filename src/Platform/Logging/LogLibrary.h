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
    // Holds count up and down; while one is on, console lines may wait to go out together (Log::HeldConsole).
    virtual void holdConsole(bool held) { (void)held; }
};

// Lines written straight to the logging library, without a crash-reporter record.
namespace Log {

void debug(const QString& message, const SourceLocation& location = SourceLocation::current());
void info(const QString& message, const SourceLocation& location = SourceLocation::current());
void error(const QString& message, const SourceLocation& location = SourceLocation::current());

// While one lives, console lines below the error level gather and go out in one write when the last one
// goes: a step that logs thousands of lines at once (a look-up for every file of a long history) pays one
// write for them instead of one a line. Every line is still written, in order; an error line shows at once
// and takes the gathered ones out before it. For steps that end on their own, not for a whole run.
class HeldConsole {
public:
    HeldConsole();
    ~HeldConsole();
    HeldConsole(const HeldConsole&) = delete;
    HeldConsole& operator=(const HeldConsole&) = delete;

private:
    LogLibrary& m_library;
};

} // namespace Log
