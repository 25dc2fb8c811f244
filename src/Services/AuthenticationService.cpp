/*
 * Mirrors the authentication's current user and turns changes into signals. The constructor takes
 * over the present user first and then listens; both routes go through update, which alone writes
 * the two members.
 */
#include "Services/AuthenticationService.h"

#include "Platform/PlatformSet.h"
#include "Services/AppConfiguration.h"

#include <QPointer>

AuthenticationService::AuthenticationService(std::shared_ptr<Authentication> auth, std::shared_ptr<Console> console,
                                             const QString& teamIdentifier)
    : m_auth(std::move(auth))
{
    update(m_auth->currentUser());
    // The QPointer turns a notification that arrives after destruction into a no-op.
    m_listener = m_auth->addStateListener([service = QPointer(this)](const std::optional<AuthUser>& user) {
        if (service) {
            service->update(user);
        }
    });
    // A failed change of access group is only printed; the service goes on observing.
    if (const auto changed = m_auth->useUserAccessGroup(teamIdentifier + accessGroupSuffix); !changed) {
        console->print(
            QStringLiteral("Error changing user access group: %1").arg(changed.error().localizedDescription()));
    }
}

AuthenticationService::AuthenticationService()
    : AuthenticationService(PlatformSet::current().authentication, PlatformSet::current().console,
                            AppConfiguration::shared().teamIdentifier)
{
}

AuthenticationService::~AuthenticationService()
{
    m_listener.remove();
}

void AuthenticationService::update(const std::optional<AuthUser>& user)
{
    // Both comparisons are made before either member is overwritten. If another field of the user
    // changes but the uid does not, only userChanged is emitted; signing out emits both.
    const bool userChanges = m_user != user;
    const std::optional<QString> userId = user ? std::optional<QString>(user->uid) : std::nullopt;
    const bool userIdChanges = m_userId != userId;
    // Both members are set before the first signal, so a slot that reads user and userId sees a
    // matching pair.
    m_user = user;
    m_userId = userId;
    if (userChanges) {
        emit this->userChanged();
    }
    if (userIdChanges) {
        emit userIdChanged();
    }
}
