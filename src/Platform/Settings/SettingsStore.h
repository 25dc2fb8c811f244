#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <nlohmann/json.hpp>

#include <mutex>
#include <optional>

// A key-value settings store of one suite, kept as one JSON document under the home folder. Each value
// remembers its kind (flag, integer, text or data), so a value read as another kind reads as never
// written. Every write replaces the file atomically; reads come from memory. Safe from any thread.
//
// A document that cannot be read whole (not JSON, over its size bound, or with entries that do not read as
// their kind) is moved aside (nothing is lost), the error is logged, and the store goes on with the entries
// that read, written to a new file.
class SettingsStore {
public:
    explicit SettingsStore(QString filePath);

    // The file of a suite: <home>/Settings/<suite name>.json.
    static QString filePath(const QString& suiteName);

    bool boolValue(const QString& key) const;
    std::optional<QString> string(const QString& key) const;
    qint64 integer(const QString& key) const;
    std::optional<QByteArray> data(const QString& key) const;
    bool contains(const QString& key) const;

    void setBool(bool value, const QString& key);
    void setString(const QString& value, const QString& key);
    void setInteger(qint64 value, const QString& key);
    void setData(const QByteArray& value, const QString& key);

private:
    const nlohmann::json* entry(const QString& key, const char* kind) const;
    void set(const QString& key, const char* kind, nlohmann::json value);
    void load();
    // Called with m_mutex held, or before the store is shared.
    void writeFile();

    const QString m_filePath;
    mutable std::mutex m_mutex;
    nlohmann::json m_entries = nlohmann::json::object();
    // False when a damaged file could not be moved aside: it is then never overwritten.
    bool m_writesToFile = true;
    // The keys already logged as read as another kind than they are stored as.
    mutable QSet<QString> m_reportedKindMismatches;
};
