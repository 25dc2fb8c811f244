/*
 * Keeps the notification answer as one boolean in the settings store, which the status query reads
 * and the first request writes. Both methods read the store on the caller's thread and post only
 * the finished result with the completion.
 */
#include "Platform/Device/UserNotificationCenter.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Settings/SettingsStore.h"

DesktopUserNotificationCenter::DesktopUserNotificationCenter(std::shared_ptr<SettingsStore> answers)
    : m_answers(std::move(answers))
{
}

void DesktopUserNotificationCenter::getNotificationSettings(std::function<void(AuthorizationStatus)> completion)
{
    // One key gives three outcomes: absent is notDetermined, stored true is authorized, stored
    // false is denied.
    const AuthorizationStatus status =
        m_answers->contains(QLatin1String(authorizedKey))
            ? (m_answers->boolValue(QLatin1String(authorizedKey)) ? AuthorizationStatus::authorized
                                                                  : AuthorizationStatus::denied)
            : AuthorizationStatus::notDetermined;
    Dispatch::onGlobal([completion = std::move(completion), status] { completion(status); });
}

void DesktopUserNotificationCenter::requestAuthorization(AuthorizationOptions, RequestCompletion completion)
{
    // Saving happens here, on the caller's thread, so the store is never written from two threads.
    if (!m_answers->contains(QLatin1String(authorizedKey))) {
        m_answers->setBool(true, QLatin1String(authorizedKey));
    }
    // Read back rather than assumed true, because a stored false is left as it is and reported as
    // not granted.
    const bool granted = m_answers->boolValue(QLatin1String(authorizedKey));
    Dispatch::onGlobal([completion = std::move(completion), granted] { completion(granted, std::nullopt); });
}
