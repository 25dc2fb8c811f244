#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <mutex>

// Appends one whole JSON document a line, under a lock, from any thread. A file that cannot be written
// drops the line and says so once on standard error.
class JsonLinesFile {
public:
    explicit JsonLinesFile(QString path);
    void append(const nlohmann::json& line);
    // A new line stamped with the time and its kind, for the caller to fill.
    static nlohmann::json entry(const char* kind);
    const QString& path() const { return m_path; }

private:
    QString m_path;
    std::mutex m_mutex;
    bool m_reportedFailure = false;
};
