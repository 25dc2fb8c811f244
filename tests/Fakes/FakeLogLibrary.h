/*
 * Stores each log line with its level and source location under a mutex, so threads can log while
 * a test reads copies of the lines or just their texts.
 */
#pragma once

#include "Platform/Logging/LogLibrary.h"

#include <mutex>
#include <vector>

class FakeLogLibrary final : public LogLibrary {
public:
    struct Line {
        LogLevel level;
        QString message;
        SourceLocation location;
    };

    void write(LogLevel level, const QString& message, const SourceLocation& location) override
    {
        const std::lock_guard lock(m_mutex);
        m_lines.push_back({level, message, location});
    }

    std::vector<Line> lines() const
    {
        const std::lock_guard lock(m_mutex);
        return m_lines;
    }

    std::vector<QString> messages() const
    {
        std::vector<QString> result;
        /* lines() takes the lock and returns a copy. Locking here as well would deadlock, since
           std::mutex is not recursive. */
        for (const auto& line : lines()) {
            result.push_back(line.message);
        }
        return result;
    }

    void clear()
    {
        const std::lock_guard lock(m_mutex);
        m_lines.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
};
