/*
 * Plays the notification centre in tests: calls are logged in order on the caller's thread, while
 * the settings and authorization answers are delivered through Dispatch::onGlobal. A test sets the
 * answer fields before the call and waits for the completion before it checks the outcome.
 */
#pragma once

#include "Platform/Device/UserNotificationCenter.h"
#include "Platform/Foundation/Dispatch.h"

#include <QStringList>

// Answers with the status and decision a test sets, from a worker thread as the platform does, and records
// every call: "settings", "request", "register".
class FakeUserNotificationCenter final : public UserNotificationCenter {
public:
    void getNotificationSettings(std::function<void(AuthorizationStatus)> completion) override
    {
        calls << QStringLiteral("settings");
        // The closure holds its own copy of status, so a later change or clear() does not alter an
        // answer already under way.
        Dispatch::onGlobal([completion = std::move(completion), status = status] { completion(status); });
    }
    void requestAuthorization(AuthorizationOptions options, RequestCompletion completion) override
    {
        calls << QStringLiteral("request");
        requestedOptions = options;
        Dispatch::onGlobal(
            [completion = std::move(completion), granted = granted, error = error] { completion(granted, error); });
    }
    void registerForRemoteNotifications() override { calls << QStringLiteral("register"); }

    void clear()
    {
        calls.clear();
        status = AuthorizationStatus::notDetermined;
        granted = true;
        error.reset();
        requestedOptions = {};
    }

    QStringList calls;
    AuthorizationStatus status = AuthorizationStatus::notDetermined;
    bool granted = true;
    std::optional<QString> error;
    AuthorizationOptions requestedOptions;
};
