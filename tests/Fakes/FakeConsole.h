/*
 * Collects printed lines and error messages in two in-memory lists that a test reads back or
 * empties together. One mutex guards both, so several threads can write while the test reads.
 */
#pragma once

#include "Platform/Device/Console.h"

#include <QStringList>

#include <mutex>

class FakeConsole final : public Console {
public:
    void print(const QString& line) override
    {
        const std::lock_guard lock(m_mutex);
        m_printed.append(line);
    }
    bool isErrorLoggingEnabled() const override { return errorLoggingEnabled; }
    void logError(const QString& message) override
    {
        const std::lock_guard lock(m_mutex);
        m_errors.append(message);
    }

    QStringList printed() const
    {
        /* The copy is made under the lock, so the caller can walk it while printing goes on. */
        const std::lock_guard lock(m_mutex);
        return m_printed;
    }
    QStringList errors() const
    {
        const std::lock_guard lock(m_mutex);
        return m_errors;
    }
    void clear()
    {
        const std::lock_guard lock(m_mutex);
        m_printed.clear();
        m_errors.clear();
    }

    /* Outside the mutex and untouched by clear(); logError() records whatever its value. */
    bool errorLoggingEnabled = true;

private:
    mutable std::mutex m_mutex;
    QStringList m_printed;
    QStringList m_errors;
};
