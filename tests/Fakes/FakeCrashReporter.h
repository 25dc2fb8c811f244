/*
 * Collects reported errors and log messages in memory under one mutex, so reports can come from
 * several threads while a test reads the errors or clears both lists.
 */
#pragma once

#include "Platform/Backend/CrashReporter.h"

#include <QStringList>

#include <mutex>
#include <vector>

class FakeCrashReporter final : public CrashReporter {
public:
    void record(const ReportedError& error) override
    {
        const std::lock_guard lock(m_mutex);
        m_records.push_back(error);
    }
    void log(const QString& message) override
    {
        const std::lock_guard lock(m_mutex);
        m_logs.append(message);
    }

    std::vector<ReportedError> records() const
    {
        /* Copied under the lock; reports that arrive later do not appear in the copy. */
        const std::lock_guard lock(m_mutex);
        return m_records;
    }
    void clear()
    {
        const std::lock_guard lock(m_mutex);
        m_records.clear();
        m_logs.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<ReportedError> m_records;
    QStringList m_logs;
};
