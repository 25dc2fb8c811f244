#pragma once

#include <QString>

// The diagnostic log that every layer writes its faults to, with where they were found. The process's
// one is the managers' logger, which also records each message with the crash reporter; a service takes
// it in its constructor, so the services need nothing from the managers above them.
class LoggerManagerLogic {
public:
    virtual ~LoggerManagerLogic() = default;
    virtual void log(const QString& message, const QString& file, const QString& function, int line) = 0;
};
