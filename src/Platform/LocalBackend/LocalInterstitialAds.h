#pragma once

#include "Platform/Backend/InterstitialAds.h"

// The desktop serves no ads: initialisation completes, and a load never produces an ad, so no ad callback
// ever fires and nothing is shown.
class LocalInterstitialAds final : public InterstitialAds {
public:
    void initialize(const QString& sdkKey, const std::optional<QString>& userId,
                    std::function<void()> completion) override;
    void setDelegate(const QString&, InterstitialAdDelegate*) override {}
    void load(const QString&) override {}
    bool isReady(const QString&) const override { return false; }
    void show(const QString&) override {}
};
