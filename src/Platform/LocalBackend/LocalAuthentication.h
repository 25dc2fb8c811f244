#pragma once

#include "Platform/Backend/Authentication.h"
#include "Platform/Backend/ListenerSet.h"

// Anonymous accounts on this machine: the user id is kept in `<home>/LocalBackend/auth.json`, so the
// same user comes back on every launch. Used on the main thread.
class LocalAuthentication final : public Authentication {
public:
    explicit LocalAuthentication(QString stateFilePath = defaultStateFilePath());

    static QString defaultStateFilePath();

    std::optional<AuthUser> currentUser() const override { return m_user; }
    void signInAnonymously(SignInCompletion completion) override;
    ListenerRegistration addStateListener(StateListener listener) override;
    std::expected<void, BackendError> useUserAccessGroup(const QString& accessGroup) override;

private:
    using Listeners = ListenerSet<StateListener>;
    static void post(std::weak_ptr<Listeners::Entry> listener, std::optional<AuthUser> user);

    QString m_stateFilePath;
    std::optional<AuthUser> m_user;
    Listeners m_listeners;
};
