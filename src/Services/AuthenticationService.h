#pragma once

#include "Platform/Backend/Authentication.h"
#include "Platform/Device/Console.h"

#include <QObject>

#include <memory>
#include <optional>

// Publishes who the signed-in user is. It only observes: the application signs in at launch. `userId`
// always equals the id of `user`.
class AuthenticationService final : public QObject {
    Q_OBJECT

public:
    // The keychain access group: the developer team identifier followed by this suffix.
    static constexpr auto accessGroupSuffix = ".com.Quarnet.corvel";

    AuthenticationService(std::shared_ptr<Authentication> auth, std::shared_ptr<Console> console,
                          const QString& teamIdentifier);
    // The process's authentication and console, and the configured team.
    AuthenticationService();
    ~AuthenticationService() override;

    const std::optional<AuthUser>& user() const { return m_user; }
    const std::optional<QString>& userId() const { return m_userId; }

signals:
    void userChanged();
    void userIdChanged();

private:
    void update(const std::optional<AuthUser>& user);

    std::shared_ptr<Authentication> m_auth;
    ListenerRegistration m_listener;
    std::optional<AuthUser> m_user;
    std::optional<QString> m_userId;
};
