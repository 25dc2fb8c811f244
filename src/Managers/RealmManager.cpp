#include "Managers/RealmManager.h"

#include "Platform/Foundation/FileSystem.h"
#include "Platform/Foundation/Home.h"
#include "Platform/Logging/LogLibrary.h"

#include <QDir>
#include <QFile>

RealmManager::RealmManager(const QString& filePath)
    : m_realm(openOrStartEmpty({filePath, schemaVersion}))
{
}

RealmManager& RealmManager::shared()
{
    static RealmManager instance(QDir(Home::path()).filePath(QString::fromLatin1(fileName)));
    return instance;
}

ObjectDatabase RealmManager::openOrStartEmpty(const ObjectDatabase::Configuration& configuration)
{
    ObjectDatabase::setDefaultConfiguration(configuration);
    auto opened = ObjectDatabase::open(configuration);
    if (opened) {
        return std::move(*opened);
    }
    Log::error(opened.error().localizedDescription(),
               {QString::fromUtf8(__FILE__), QStringLiteral("init()"), __LINE__});

    // Nothing is lost: the unreadable file and its write-ahead log are kept beside the new one.
    const QString& path = configuration.filePath;
    if (const QString log = path + QStringLiteral("-wal"); QFile::exists(log)) {
        FileSystem::moveAside(log);
    }
    QFile::remove(path + QStringLiteral("-shm"));
    if (!FileSystem::moveAside(path).isEmpty()) {
        if (auto fresh = ObjectDatabase::open(configuration)) {
            return std::move(*fresh);
        }
    }
    Log::error(QStringLiteral("The object database cannot be created at %1; objects are kept in memory only").arg(path),
               {QString::fromUtf8(__FILE__), QStringLiteral("init()"), __LINE__});
    return ObjectDatabase::inMemory(configuration.schemaVersion);
}
