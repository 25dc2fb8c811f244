/*
 * Declares the object that the platform's launch, life-cycle and URL hooks call, and that also
 * listens to attribution and remote configuration. It must be created through a shared_ptr,
 * because it registers itself with the configuration service by weak pointer. Construction only
 * stores the services and the root factory; didFinishLaunching does the work and comes before the
 * other hooks. It owns the window and the root controller, which may come into being at different
 * times.
 */
#pragma once

#include "App/MainWindow.h"
#include "Managers/AdjustManager.h"
#include "Managers/AnalyticsManager.h"
#include "Managers/UserDefaultsManager.h"
#include "Platform/Backend/Attribution.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/PlatformSet.h"
#include "Services/AppConfiguration.h"
#include "Services/RemoteConfigService.h"
#include "Services/RemoteConfigServiceDelegate.h"
#include "UIComponents/Framework/ViewController.h"

#include <functional>
#include <memory>

// The application delegate: the launch sequence up to the first screen, the life-cycle hooks, the
// attribution callbacks and the A/B-test report after each remote-configuration activation.
class AppDelegate final : public AttributionDelegate,
                          public RemoteConfigServiceDelegate,
                          public std::enable_shared_from_this<AppDelegate> {
public:
    using RootFactory = std::function<std::unique_ptr<ViewController>()>;

    // The managers and the configuration service are held by reference and must outlive the
    // delegate; the platform set and the configuration are its own copies.
    struct Services {
        PlatformSet platform;
        AnalyticsManager& analyticsManager;
        AdjustManager& adjustManager;
        UserDefaultsManager& userDefaultsManager;
        RemoteConfigService& remoteConfigService;
        AppConfiguration configuration;
    };

    // makeRoot must hold a callable, as calling an empty std::function throws.
    AppDelegate(Services services, RootFactory makeRoot);

    // Runs the launch sequence; always true.
    bool didFinishLaunching();
    void didBecomeActive();
    bool openURL(const QUrl& url, const std::optional<QString>& sourceApplication = std::nullopt,
                 const std::optional<QString>& annotation = std::nullopt);
    // Returns true whatever the SDK does with the URL, even when there is none.
    bool continueUserActivity(const std::optional<QUrl>& webpageURL);

    void remoteConfigDidUpdate() override;

    void attributionChanged(const std::optional<nlohmann::json>& attribution) override;
    void eventTrackingSucceeded(const std::optional<nlohmann::json>& success) override;
    void eventTrackingFailed(const std::optional<nlohmann::json>& failure) override;
    void sessionTrackingSucceeded(const std::optional<nlohmann::json>& success) override;
    void sessionTrackingFailed(const std::optional<nlohmann::json>& failure) override;

    // Null until setUpWindow has run, which can be well after didFinishLaunching returns.
    MainWindow* window() const { return m_window.get(); }
    ViewController* rootViewController() const { return m_rootVC.get(); }

private:
    void configureBackendAndSignIn();
    void handleSignIn(const std::expected<AuthUser, BackendError>& result);
    void configureAttribution();
    void recordInstallation();
    void startRemoteConfiguration();
    void configureAds();
    void setUpWindow();
    // The launch root exists before the window needs it, whichever comes first.
    ViewController& rootController();
    void forwardAttributionCallback(const char* event, const std::optional<nlohmann::json>& data);

    Services m_services;
    RootFactory m_makeRoot;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<ViewController> m_rootVC;
    // Declared last and so destroyed first, before the window and the root that the guarded
    // callbacks use.
    Dispatch::Lifetime m_lifetime;
};
