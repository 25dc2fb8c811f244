#pragma once

#include "Platform/Backend/Authentication.h"
#include "Platform/Backend/ListenerSet.h"
#include "Platform/Foundation/Dispatch.h"

// Authentication whose user, sign-in answer and access-group failure a test sets.
class FakeAuthentication final : public Authentication {
public:
    std::optional<AuthUser> currentUser() const override { return user; }

    void signInAnonymously(SignInCompletion completion) override
    {
        ++signInCount;
        if (signInResult) {
            setUser(*signInResult);
        }
        Dispatch::onMain([completion = std::move(completion), outcome = signInOutcome()] { completion(outcome); });
    }

    ListenerRegistration addStateListener(StateListener listener) override
    {
        auto registration = m_listeners.add(std::move(listener));
        post(m_listeners.newest());
        return registration;
    }

    std::expected<void, BackendError> useUserAccessGroup(const QString& accessGroup) override
    {
        accessGroups.push_back(accessGroup);
        if (accessGroupError) {
            return std::unexpected(*accessGroupError);
        }
        return {};
    }

    // Changes the signed-in user and tells every listener, as a sign-in or sign-out would.
    void setUser(std::optional<AuthUser> newUser)
    {
        user = std::move(newUser);
        for (const auto& listener : m_listeners.entries()) {
            post(listener);
        }
    }

    int activeListenerCount() const { return static_cast<int>(m_listeners.entries().size()); }

    // Forgets the sign-ins and access groups asked for; the user, the answers and the listeners stay.
    void clear()
    {
        accessGroups.clear();
        signInCount = 0;
    }

    std::optional<AuthUser> user;
    // What the next sign-in gives: a user, or the error when none is set.
    std::optional<AuthUser> signInResult = AuthUser{"fake-user", true};
    BackendError signInError{BackendError::Code::unavailable, "Sign-in failed"};
    std::optional<BackendError> accessGroupError;
    std::vector<QString> accessGroups;
    int signInCount = 0;

private:
    std::expected<AuthUser, BackendError> signInOutcome() const
    {
        if (signInResult) {
            return *signInResult;
        }
        return std::unexpected(signInError);
    }

    void post(std::weak_ptr<ListenerSet<StateListener>::Entry> listener)
    {
        Dispatch::onMain([listener = std::move(listener), current = user] {
            if (const auto entry = listener.lock()) {
                entry->listener(current);
            }
        });
    }

    ListenerSet<StateListener> m_listeners;
};
