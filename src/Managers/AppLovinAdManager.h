#pragma once

#include "Managers/AnalyticsManager.h"
#include "Managers/ParentsManager.h"
#include "Managers/UserDefaultsManager.h"
#include "Platform/Backend/InterstitialAds.h"
#include "Platform/Foundation/Dispatch.h"
#include "Services/RemoteConfigService.h"

#include <chrono>
#include <functional>
#include <memory>

// The one interstitial ad: logs and forwards every ad event, reloads after a show or a failure, retries
// failed loads with a doubling wait, reports revenue, and gates when a loaded ad may be shown.
class AppLovinAdManager final : public InterstitialAdDelegate {
public:
    static constexpr int maxRetryExponent = 6;

    struct Services {
        UserDefaultsManager& userDefaultsManager;
        AnalyticsManager& analyticsManager;
        ParentsManager& parentsManager;
        RemoteConfigService& remoteConfigService;
        std::shared_ptr<InterstitialAds> interstitialAds;
        std::shared_ptr<LogLibrary> logLibrary;
    };
    // Whether the screen on top accepts an ad: every screen but the generating and welcome screens.
    using TopScreenAcceptsAd = std::function<bool()>;

    AppLovinAdManager(Services services, QString adUnitId, TopScreenAcceptsAd topScreenAcceptsAd,
                      std::chrono::milliseconds retryUnit = std::chrono::seconds(1));
    static AppLovinAdManager& shared();
    // Set by the application, which knows the screens.
    static void setTopScreenCheck(TopScreenAcceptsAd check);

    // Becomes the ad's delegate and asks for the first ad.
    void startLoading();
    // True once the installation is old enough, a picture of the user's own is stored, the onboarding is
    // done and the screen on top accepts an ad.
    bool shouldShowInterstitial() const;
    bool appLaunchedAdSeen() const { return m_appLaunchedAdSeen; }
    double retryAttempt() const { return m_retryAttempt; }
    void showInterstitial();

    // The wait before the next load after `failuresInARow` failed loads.
    std::chrono::milliseconds retryDelay(double failuresInARow) const;

    void didLoad(const QString& adUnitId) override;
    void didFailToLoad(const QString& adUnitId, const QString& errorDescription) override;
    void didDisplay(const QString& adUnitId) override;
    void didClick(const QString& adUnitId) override;
    void didHide(const QString& adUnitId) override;
    void didFailToDisplay(const QString& adUnitId, const QString& errorDescription) override;
    void didPayRevenue(const AdRevenue& revenue) override;

private:
    void log(const QString& line);
    void load();

    Services m_services;
    QString m_adUnitId;
    TopScreenAcceptsAd m_topScreenAcceptsAd;
    std::chrono::milliseconds m_retryUnit;
    double m_retryAttempt = 0;
    bool m_appLaunchedAdSeen = false;
    Dispatch::Lifetime m_lifetime;
};
