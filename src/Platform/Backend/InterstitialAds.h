#pragma once

#include <QString>

#include <functional>
#include <optional>

// A shown ad's revenue report.
struct AdRevenue {
    QString networkName;
    QString adUnitId;
    QString placement; // empty when the ad has none
    double revenue = 0;
};

class InterstitialAdDelegate {
public:
    virtual ~InterstitialAdDelegate() = default;
    virtual void didLoad(const QString& adUnitId) = 0;
    virtual void didFailToLoad(const QString& adUnitId, const QString& errorDescription) = 0;
    virtual void didDisplay(const QString& adUnitId) = 0;
    virtual void didClick(const QString& adUnitId) = 0;
    virtual void didHide(const QString& adUnitId) = 0;
    virtual void didFailToDisplay(const QString& adUnitId, const QString& errorDescription) = 0;
    virtual void didPayRevenue(const AdRevenue& revenue) = 0;
};

// The ad mediation SDK: initialised with its key and a user id, then one interstitial ad unit.
class InterstitialAds {
public:
    virtual ~InterstitialAds() = default;
    virtual void initialize(const QString& sdkKey, const std::optional<QString>& userId,
                            std::function<void()> completion) = 0;
    virtual void setDelegate(const QString& adUnitId, InterstitialAdDelegate* delegate) = 0;
    virtual void load(const QString& adUnitId) = 0;
    virtual bool isReady(const QString& adUnitId) const = 0;
    virtual void show(const QString& adUnitId) = 0;
};
