#pragma once

#include <QFlags>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class SettingsStore;

// The platform's notification centre: the user's permission to show alerts, play sounds and set badges,
// and the application's registration for remote notifications. Answers arrive on a worker thread, as the
// platform delivers them; callers hop to the main queue themselves.
class UserNotificationCenter {
public:
    enum class AuthorizationStatus { notDetermined, denied, authorized, provisional, ephemeral };
    enum class AuthorizationOption { badge = 1 << 0, sound = 1 << 1, alert = 1 << 2 };
    using AuthorizationOptions = QFlags<AuthorizationOption>;
    using RequestCompletion = std::function<void(bool granted, std::optional<QString> error)>;

    virtual ~UserNotificationCenter() = default;
    virtual void getNotificationSettings(std::function<void(AuthorizationStatus)> completion) = 0;
    // Shows the permission question when the user has not answered it yet; otherwise answers at once with
    // the earlier decision.
    virtual void requestAuthorization(AuthorizationOptions options, RequestCompletion completion) = 0;
    virtual void registerForRemoteNotifications() = 0;
};

// The desktop has no permission dialog and no push service: the first request is granted and remembered
// in a settings file, so later launches see the decision; registering does nothing.
class DesktopUserNotificationCenter final : public UserNotificationCenter {
public:
    static constexpr auto authorizedKey = "notificationsAuthorized";

    explicit DesktopUserNotificationCenter(std::shared_ptr<SettingsStore> answers);

    void getNotificationSettings(std::function<void(AuthorizationStatus)> completion) override;
    void requestAuthorization(AuthorizationOptions options, RequestCompletion completion) override;
    void registerForRemoteNotifications() override {}

private:
    std::shared_ptr<SettingsStore> m_answers;
};
