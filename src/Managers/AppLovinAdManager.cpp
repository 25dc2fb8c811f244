/*
 * Keeps an interstitial in supply by acting on the ad library's callbacks. After startLoading
 * requests the first ad, a hidden ad or a failed display leads straight to the next load, while a
 * failed load is repeated after a wait that grows with m_retryAttempt. Showing takes two separate
 * calls: shouldShowInterstitial applies the app's conditions, and showInterstitial checks only
 * that an ad is ready. Each callback also sends an analytics event.
 */
#include "Managers/AppLovinAdManager.h"

#include "Platform/Foundation/Dispatch.h"
#include "Platform/PlatformSet.h"
#include "Services/AppConfiguration.h"

#include <cmath>

namespace {

AppLovinAdManager::TopScreenAcceptsAd& topScreenCheck()
{
    // Accepts every screen until setTopScreenCheck replaces it. As a function-local static it is
    // built on first use, so the setter and shared() may come in either order.
    static AppLovinAdManager::TopScreenAcceptsAd check = [] { return true; };
    return check;
}

} // namespace

AppLovinAdManager::AppLovinAdManager(Services services, QString adUnitId, TopScreenAcceptsAd topScreenAcceptsAd,
                                     std::chrono::milliseconds retryUnit)
    : m_services(std::move(services))
    , m_adUnitId(std::move(adUnitId))
    , m_topScreenAcceptsAd(std::move(topScreenAcceptsAd))
    , m_retryUnit(retryUnit)
{
}

AppLovinAdManager& AppLovinAdManager::shared()
{
    // The lambda looks the check up at each call instead of copying it, so one set after this
    // instance is built still takes effect.
    static AppLovinAdManager instance(
        Services{UserDefaultsManager::shared(), AnalyticsManager::shared(), ParentsManager::shared(),
                 RemoteConfigService::shared(), PlatformSet::current().interstitialAds,
                 PlatformSet::current().logLibrary},
        AppConfiguration::shared().interstitialAdUnitId, [] { return topScreenCheck()(); });
    return instance;
}

void AppLovinAdManager::setTopScreenCheck(TopScreenAcceptsAd check)
{
    topScreenCheck() = std::move(check);
}

void AppLovinAdManager::startLoading()
{
    // Set before the load, so that its outcome has a delegate to reach: didLoad and didFailToLoad
    // drive what follows.
    m_services.interstitialAds->setDelegate(m_adUnitId, this);
    load();
}

void AppLovinAdManager::load()
{
    m_services.interstitialAds->load(m_adUnitId);
}

bool AppLovinAdManager::shouldShowInterstitial() const
{
    const auto installed = m_services.userDefaultsManager.getObject<Date>(UserDefaultsKey::appInstalledDate);
    // Without a stored install date the age cannot be told, and no ad is allowed.
    if (!installed) {
        return false;
    }
    // The cast drops the part hour: with a limit of 24, an installation 23 h 59 min old counts as
    // 23 and is refused, while one of exactly 24 hours passes.
    const auto hoursSinceInstall = std::chrono::duration_cast<std::chrono::hours>(DateTime::now() - *installed).count();
    const qint64 hoursToEnableAds = m_services.remoteConfigService.integer(QStringLiteral("hours_to_enable_ads"));
    const bool hasOwnPicture = !m_services.parentsManager.storedPhotoParents(ParentsManager::Pictures::leftOut).empty();
    const bool onboardingDone =
        m_services.userDefaultsManager.userDefaults().boolValue(QStringLiteral("uploadPictureAlreadyShown"));
    if (hoursSinceInstall < hoursToEnableAds || !hasOwnPicture || !onboardingDone) {
        return false;
    }
    // Asked last, once the other conditions hold. The check must hold a callable, since calling an
    // empty std::function throws.
    return m_topScreenAcceptsAd();
}

void AppLovinAdManager::showInterstitial()
{
    if (m_services.interstitialAds->isReady(m_adUnitId)) {
        m_services.interstitialAds->show(m_adUnitId);
    }
}

std::chrono::milliseconds AppLovinAdManager::retryDelay(double failuresInARow) const
{
    // The cap ends the doubling at 2^6: with a unit of one second, 1 failure waits 2 s, 3 wait 8
    // s, and 6 or more wait 64 s.
    const double exponent = std::min(failuresInARow, static_cast<double>(maxRetryExponent));
    return std::chrono::milliseconds(
        static_cast<std::int64_t>(std::pow(2.0, exponent) * static_cast<double>(m_retryUnit.count())));
}

void AppLovinAdManager::log(const QString& line)
{
    m_services.logLibrary->write(LogLevel::info, line, SourceLocation::current());
}

void AppLovinAdManager::didLoad(const QString& adUnitId)
{
    log(QStringLiteral("AppLovin Interstitial Ad did load, ID: ") + adUnitId);
    m_services.analyticsManager.send(QStringLiteral("appLovinAdLoaded"));
    m_retryAttempt = 0;
}

void AppLovinAdManager::didFailToLoad(const QString& adUnitId, const QString& errorDescription)
{
    log(QStringLiteral("AppLovin Interstitial Ad did fail to load, ID: %1, error: %2").arg(adUnitId, errorDescription));
    m_services.analyticsManager.send(QStringLiteral("appLovinAdFailLoaded"));
    // Raised before the delay is computed, so the first failure waits two units, not one. A
    // successful load sets it back to 0.
    m_retryAttempt += 1;
    // The callback may come due after this object is gone, so the watched lifetime is checked
    // before load() touches any member.
    Dispatch::onMainAfter(retryDelay(m_retryAttempt), [this, alive = m_lifetime.watch()] {
        if (!alive.expired()) {
            load();
        }
    });
}

void AppLovinAdManager::didDisplay(const QString& adUnitId)
{
    log(QStringLiteral("AppLovin Interstitial Ad did display, ID: ") + adUnitId);
    // Stays true for the rest of this object's life; no later callback clears it.
    m_appLaunchedAdSeen = true;
    m_services.analyticsManager.send(QStringLiteral("appLovinAdDisplayed"));
}

void AppLovinAdManager::didClick(const QString& adUnitId)
{
    log(QStringLiteral("AppLovin Interstitial Ad did click, ID: ") + adUnitId);
    m_services.analyticsManager.send(QStringLiteral("appLovinAdClicked"));
}

void AppLovinAdManager::didHide(const QString& adUnitId)
{
    log(QStringLiteral("AppLovin Interstitial Ad did hide, ID: ") + adUnitId);
    m_services.analyticsManager.send(QStringLiteral("appLovinAdHidden"));
    load();
}

void AppLovinAdManager::didFailToDisplay(const QString& adUnitId, const QString& errorDescription)
{
    log(QStringLiteral("AppLovin Interstitial Ad did fail to display, ID: %1, error: %2")
            .arg(adUnitId, errorDescription));
    m_services.analyticsManager.send(QStringLiteral("appLovinAdFailDisplayed"));
    // Requested at once, without the retry wait: m_retryAttempt counts failed loads, not failed
    // displays.
    load();
}

void AppLovinAdManager::didPayRevenue(const AdRevenue& revenue)
{
    // Each inner pair starts with a string, so nlohmann builds an object and not an array;
    // describe lists the values in the log only for an object.
    nlohmann::json properties{
        {"ad_platform", "AppLovin MAX"},
        {"ad_source", revenue.networkName.toStdString()},
        {"ad_unit_name", revenue.adUnitId.toStdString()},
        {"ad_format", "interstitial"},
        {"currency", "USD"},
        {"value", revenue.revenue},
    };
    // With no placement the key is left out, not sent as an empty string.
    if (!revenue.placement.isEmpty()) {
        properties["max_placement"] = revenue.placement.toStdString();
    }
    m_services.analyticsManager.send(QStringLiteral("appLovinAdDidPayRevenue"), properties);
}
