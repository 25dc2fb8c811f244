#pragma once

#include "Platform/Backend/InterstitialAds.h"

#include <map>
#include <vector>

// Records what the app asks of the ad SDK; a test plays the SDK's callbacks through `delegate`.
class FakeInterstitialAds final : public InterstitialAds {
public:
    void initialize(const QString& sdkKey, const std::optional<QString>& userId,
                    std::function<void()> completion) override
    {
        initializations.emplace_back(sdkKey, userId);
        if (completion) {
            completion();
        }
    }
    void setDelegate(const QString& adUnitId, InterstitialAdDelegate* delegate) override
    {
        delegates[adUnitId] = delegate;
    }
    void load(const QString& adUnitId) override { loads.push_back(adUnitId); }
    bool isReady(const QString&) const override { return ready; }
    void show(const QString& adUnitId) override { shows.push_back(adUnitId); }

    // Forgets what the app asked; the delegates the app set and the readiness stay.
    void clear()
    {
        initializations.clear();
        loads.clear();
        shows.clear();
    }

    std::vector<std::pair<QString, std::optional<QString>>> initializations;
    std::map<QString, InterstitialAdDelegate*> delegates;
    std::vector<QString> loads;
    std::vector<QString> shows;
    bool ready = false;
};
