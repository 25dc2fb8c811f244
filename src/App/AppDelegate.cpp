/*
 * Brings the app from process start to its first window and passes outside events on to analytics
 * and the social SDK. didFinishLaunching runs its steps in a fixed order without waiting for the
 * sign-in or the configuration fetch, which end later in callbacks. Those callbacks check a token
 * from m_lifetime before they touch the delegate. Attribution starts only when the sign-in has
 * answered, and the window appears when the configuration is ready or its fetch has ended. Both
 * the launch and the window ask rootController() for the root, which is built once.
 */
#include "App/AppDelegate.h"

#include "Platform/Foundation/Dispatch.h"
#include "Services/AuthenticationService.h"

#include <array>

namespace {

constexpr auto accessGroupErrorFormat = "Error changing user access group: %1";

} // namespace

AppDelegate::AppDelegate(Services services, RootFactory makeRoot)
    : m_services(std::move(services))
    , m_makeRoot(std::move(makeRoot))
{
}

bool AppDelegate::didFinishLaunching()
{
    configureBackendAndSignIn();
    recordInstallation();
    m_services.platform.socialSdk->applicationDidFinishLaunching();
    startRemoteConfiguration();
    configureAds();
    // Builds the root even while the fetch is still pending. openURL reports whether a root
    // exists, so it can return true from here on, before there is a window.
    rootController();
    return true;
}

void AppDelegate::configureBackendAndSignIn()
{
    // The two parts are joined without a separator, so any that is needed must be in one of them.
    const QString accessGroup = m_services.configuration.teamIdentifier + AuthenticationService::accessGroupSuffix;
    // On failure no sign-in starts, and since handleSignIn is what sets up attribution, that does
    // not start either. The rest of the launch goes on.
    if (const auto changed = m_services.platform.authentication->useUserAccessGroup(accessGroup); !changed) {
        const AnyError error(changed.error());
        m_services.platform.crashReporter->record(error.reported());
        m_services.platform.console->print(
            QString::fromLatin1(accessGroupErrorFormat).arg(error.localizedDescription()));
        return;
    }
    // The answer may come after the delegate is gone, so the token is tested before this is used.
    m_services.platform.authentication->signInAnonymously(
        [this, alive = m_lifetime.watch()](std::expected<AuthUser, BackendError> result) {
            if (!alive.expired()) {
                handleSignIn(result);
            }
        });
}

void AppDelegate::handleSignIn(const std::expected<AuthUser, BackendError>& result)
{
    // Comes before the result is looked at, so a failed sign-in still starts attribution and
    // tracks the launch. It also puts initialize ahead of the user id parameter added below.
    configureAttribution();
    if (!result) {
        m_services.analyticsManager.send(QStringLiteral("authSigninError"),
                                         nlohmann::json{{"data", result.error().localizedDescription().toStdString()}});
        return;
    }
    m_services.analyticsManager.unifyIdentity(result->uid);
    m_services.platform.attribution->addGlobalCallbackParameter(QStringLiteral("qv_user_id"), result->uid);
}

void AppDelegate::configureAttribution()
{
    m_services.platform.attribution->initialize({
        .appToken = m_services.configuration.attributionAppToken,
        .environment = m_services.configuration.attributionEnvironment,
        .trackingConsentWait = std::chrono::seconds(m_services.configuration.trackingConsentWaitSeconds),
        .delegate = this,
    });
    m_services.adjustManager.track(AdjustEvent::appLaunched);
}

void AppDelegate::recordInstallation()
{
    // The flag and the date are stored separately. The first launch sets both and sends the event;
    // a later launch that finds the flag but no date stores its own time as the date, without a
    // second event. A date that failed to save is therefore tried again at the next launch, which
    // is why the results can be ignored.
    SettingsStore& settings = m_services.userDefaultsManager.userDefaults();
    if (!settings.boolValue(QStringLiteral("appInstalled"))) {
        settings.setBool(true, QStringLiteral("appInstalled"));
        m_services.analyticsManager.send(QStringLiteral("app_installed"));
        (void)m_services.userDefaultsManager.setObject(DateTime::now(), UserDefaultsKey::appInstalledDate);
        return;
    }
    if (!m_services.userDefaultsManager.getObject<Date>(UserDefaultsKey::appInstalledDate)) {
        (void)m_services.userDefaultsManager.setObject(DateTime::now(), UserDefaultsKey::appInstalledDate);
    }
}

void AppDelegate::startRemoteConfiguration()
{
    // weak_from_this() is empty until a shared_ptr owns the delegate, so this cannot move into the
    // constructor. It is set before the fetch so that the fetch's update can reach
    // remoteConfigDidUpdate.
    m_services.remoteConfigService.setDelegate(weak_from_this());
    // With values already there the window is set up within the launch call itself and no fetch is
    // started here. The root is then built by setUpWindow, ahead of the launch's own request for
    // it.
    if (m_services.remoteConfigService.initRemoteConfigFetched()) {
        setUpWindow();
        return;
    }
    // The fetch runs asynchronously; whatever its outcome, the window follows on the main queue.
    m_services.remoteConfigService.fetchAndActivate(true,
                                                    [this, alive = m_lifetime.watch()](bool, std::optional<AnyError>) {
                                                        // The token travels on into the queued block and is
                                                        // tested there, because the delegate may go between
                                                        // the callback and the main queue's turn.
                                                        Dispatch::onMain([this, alive] {
                                                            if (!alive.expired()) {
                                                                setUpWindow();
                                                            }
                                                        });
                                                    });
}

void AppDelegate::configureAds()
{
    m_services.platform.interstitialAds->initialize(m_services.configuration.adSdkKey,
                                                    m_services.platform.analytics->appInstanceId(), {});
}

ViewController& AppDelegate::rootController()
{
    if (!m_rootVC) {
        m_rootVC = m_makeRoot();
    }
    return *m_rootVC;
}

// The window gets a plain pointer and m_rootVC stays the owner. The background block captures the
// detector instead of this, so it needs no lifetime check.
void AppDelegate::setUpWindow()
{
    m_services.analyticsManager.send(QStringLiteral("splash_screen"));
    m_window = std::make_unique<MainWindow>();
    m_window->setRootViewController(&rootController());
    m_window->show();
    m_window->activateWindow();
    // Built off the main thread once the first screen is up, so the first picture picked does not wait for it.
    Dispatch::onGlobal([detector = m_services.platform.faceDetector] { detector->prepare(); });
}

void AppDelegate::didBecomeActive()
{
    m_services.analyticsManager.send(QStringLiteral("app_to_foreground"));
}

// A URL taken by the TikTok handler goes no further. For others the result tells whether the root
// exists, not whether the SDK made use of the URL.
bool AppDelegate::openURL(const QUrl& url, const std::optional<QString>& sourceApplication,
                          const std::optional<QString>& annotation)
{
    SocialSdk& social = *m_services.platform.socialSdk;
    if (social.handleTikTokURL(url)) {
        return true;
    }
    social.openURL(url, sourceApplication, annotation);
    return m_rootVC != nullptr;
}

bool AppDelegate::continueUserActivity(const std::optional<QUrl>& webpageURL)
{
    m_services.platform.socialSdk->handleTikTokURL(webpageURL);
    return true;
}

void AppDelegate::remoteConfigDidUpdate()
{
    struct Assignment {
        const char* suffix;
        const char* event;
    };
    // The suffix builds both the keys read and the properties set. "_beta" reads
    // abtest_experiment_name_beta and abtest_experiment_variant_beta, sends ab_test_beta_assigned
    // and sets ab_name_beta and ab_variant_beta. A test missing its name or variant is skipped
    // without affecting the others.
    constexpr std::array assignments{Assignment{"", "ab_test_assigned"}, Assignment{"_beta", "ab_test_beta_assigned"},
                                     Assignment{"_ceta", "ab_test_ceta_assigned"}};
    AnalyticsManager::UserProperties userProperties;
    for (const auto& [suffix, event] : assignments) {
        const QString name = m_services.remoteConfigService.string(QStringLiteral("abtest_experiment_name") + suffix);
        if (name.isEmpty()) {
            continue;
        }
        const QString variant =
            m_services.remoteConfigService.string(QStringLiteral("abtest_experiment_variant") + suffix);
        if (variant.isEmpty()) {
            continue;
        }
        m_services.analyticsManager.send(QString::fromLatin1(event),
                                         nlohmann::json{{"ab_experiment_name", name.toStdString()},
                                                        {"ab_experiment_variant", variant.toStdString()}});
        userProperties.emplace_back(QStringLiteral("ab_name") + suffix, name);
        userProperties.emplace_back(QStringLiteral("ab_variant") + suffix, variant);
    }
    // The properties go out in one call after the loop; with no complete test there is no call.
    if (!userProperties.empty()) {
        m_services.analyticsManager.setUserProperties(userProperties);
    }
}

// Absent data is sent as an empty string, so the "data" key is there in either case.
void AppDelegate::forwardAttributionCallback(const char* event, const std::optional<nlohmann::json>& data)
{
    m_services.analyticsManager.send(QString::fromLatin1(event), nlohmann::json{{"data", data.value_or("")}});
}

// This callback and the four below differ only in the event name they pass on.
void AppDelegate::attributionChanged(const std::optional<nlohmann::json>& attribution)
{
    forwardAttributionCallback("adjustAttributionChanged", attribution);
}

void AppDelegate::eventTrackingSucceeded(const std::optional<nlohmann::json>& success)
{
    forwardAttributionCallback("adjustEventTrackingSucceeded", success);
}

void AppDelegate::eventTrackingFailed(const std::optional<nlohmann::json>& failure)
{
    forwardAttributionCallback("adjustEventTrackingFailed", failure);
}

void AppDelegate::sessionTrackingSucceeded(const std::optional<nlohmann::json>& success)
{
    forwardAttributionCallback("adjustSessionTrackingSucceeded", success);
}

void AppDelegate::sessionTrackingFailed(const std::optional<nlohmann::json>& failure)
{
    forwardAttributionCallback("adjustSessionTrackingFailed", failure);
}
