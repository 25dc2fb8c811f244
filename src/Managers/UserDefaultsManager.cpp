/*
 * Creates the shared settings manager on the suite's store and describes its errors.
 */
#include "Managers/UserDefaultsManager.h"

#include "Platform/Foundation/Error.h"

UserDefaultsManager::UserDefaultsManager(std::shared_ptr<SettingsStore> userDefaults)
    : m_userDefaults(std::move(userDefaults))
{
}

UserDefaultsManager& UserDefaultsManager::shared()
{
    // A function-local static is initialized once, even when several threads make the first call
    // together.
    static UserDefaultsManager instance(
        std::make_shared<SettingsStore>(SettingsStore::filePath(QString::fromLatin1(suiteName))));
    return instance;
}

QString localizedDescription(UserDefaultsManager::ObjectSavableError error)
{
    // The number passed is the enumerator's position, so noValue gives 1.
    return defaultErrorDescription(QStringLiteral("corvel.UserDefaultsManager.ObjectSavableError"),
                                   static_cast<int>(error));
}
