#pragma once

#include <QString>

// The developer console (the process's standard output) and the system log's error entries.
class Console {
public:
    virtual ~Console() = default;
    virtual void print(const QString& line) = 0;
    virtual bool isErrorLoggingEnabled() const = 0;
    virtual void logError(const QString& message) = 0;
};

class StandardConsole final : public Console {
public:
    void print(const QString& line) override;
    bool isErrorLoggingEnabled() const override { return true; }
    void logError(const QString& message) override;
};
