/*
 * Opens the database file during construction and raises a storage alert when a newer version's
 * file leaves the objects in memory.
 */
#include "Managers/RealmManager.h"

#include "Managers/LoggerManager.h"
#include "Platform/Foundation/Home.h"
#include "Platform/Foundation/StorageAlerts.h"

#include <QDir>

// `m_state` is declared before `m_realm`, so its default is set before the open writes the real
// state; in the reverse order the default would overwrite it.
RealmManager::RealmManager(const QString& filePath)
    : m_realm(openOrStartEmpty({filePath, schemaVersion}, m_state))
{
}

RealmManager& RealmManager::shared()
{
    static RealmManager instance(QDir(Home::path()).filePath(QString::fromLatin1(fileName)));
    return instance;
}

ObjectDatabase RealmManager::openOrStartEmpty(const ObjectDatabase::Configuration& configuration,
                                              SqliteStore::State& state)
{
    ObjectDatabase::setDefaultConfiguration(configuration);
    ObjectDatabase database =
        ObjectDatabase::openKeepingWhatReads(configuration, state, ManagerLog::site(QStringLiteral("init()")));
    if (state == SqliteStore::State::newerVersionInMemory) {
        StorageAlerts::report(StorageAlert::newerHistory);
    }
    return database;
}
