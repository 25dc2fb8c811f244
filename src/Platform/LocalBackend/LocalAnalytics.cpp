/*
 * Turns each call into one JSON object that starts from its kind, and appends it to a single file
 * shared by the three kinds. The instance id is read or made in the constructor and does not
 * change while the object lives.
 */
#include "Platform/LocalBackend/LocalAnalytics.h"

#include "Platform/Foundation/FileSystem.h"
#include "Platform/Foundation/Home.h"
#include "Platform/Json/QtJson.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace {

// A missing, unreadable or malformed id file is replaced by a new id. An id that cannot be saved
// is not handed out, because the next start would make a different one.
std::optional<QString> loadOrCreateInstanceId(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QString stored = QString::fromUtf8(file.readAll()).trimmed();
        if (FileSystem::isSafeIdentifier(stored)) {
            return stored;
        }
    }
    const QString created = QUuid::createUuid().toString(QUuid::Id128);
    if (!FileSystem::writeAtomically(path, created.toUtf8())) {
        return std::nullopt;
    }
    return created;
}

} // namespace

LocalAnalytics::LocalAnalytics(const QString& folderPath)
    : m_file(QDir(folderPath).filePath(QStringLiteral("analytics.jsonl")))
    , m_appInstanceId(loadOrCreateInstanceId(QDir(folderPath).filePath(QStringLiteral("analytics-instance-id"))))
{
}

QString LocalAnalytics::defaultFolderPath()
{
    return Home::folder(QStringLiteral("LocalBackend"));
}

void LocalAnalytics::logEvent(const QString& name, const std::optional<nlohmann::json>& parameters)
{
    // Without parameters the key is left out, not written as null.
    nlohmann::json event = JsonLinesFile::entry("event");
    event["name"] = name;
    if (parameters) {
        event["parameters"] = *parameters;
    }
    m_file.append(event);
}

void LocalAnalytics::setUserId(const QString& userId)
{
    nlohmann::json entry = JsonLinesFile::entry("user_id");
    entry["user_id"] = userId;
    m_file.append(entry);
}

void LocalAnalytics::setUserProperty(const QString& name, const QString& value)
{
    nlohmann::json entry = JsonLinesFile::entry("user_property");
    entry["name"] = name;
    entry["value"] = value;
    m_file.append(entry);
}
