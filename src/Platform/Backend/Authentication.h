#pragma once

#include "Platform/Backend/BackendError.h"
#include "Platform/Backend/ListenerRegistration.h"

#include <QString>

#include <expected>
#include <functional>
#include <optional>

struct AuthUser {
    QString uid;
    bool isAnonymous = true;

    friend bool operator==(const AuthUser&, const AuthUser&) = default;
};

// The backend's authentication: anonymous accounts, persisted across launches.
class Authentication {
public:
    using SignInCompletion = std::function<void(std::expected<AuthUser, BackendError>)>;
    using StateListener = std::function<void(const std::optional<AuthUser>&)>;

    virtual ~Authentication() = default;

    virtual std::optional<AuthUser> currentUser() const = 0;
    // Signs in the persisted anonymous user, or creates one; the completion is posted to the main queue.
    virtual void signInAnonymously(SignInCompletion completion) = 0;
    // The listener first gets the current state, then every change; all calls are posted to the main queue.
    virtual ListenerRegistration addStateListener(StateListener listener) = 0;
    // Shares the signed-in user with the other apps of the keychain access group.
    virtual std::expected<void, BackendError> useUserAccessGroup(const QString& accessGroup) = 0;
};
