#include "Fakes/FakeAnalytics.h"
#include "Fakes/FakeConsole.h"
#include "Fakes/FakeInterstitialAds.h"
#include "Fakes/FakeLogLibrary.h"
#include "Fakes/FakeLoggerManager.h"
#include "Fakes/FakeRemoteConfigSource.h"
#include "Managers/AppLovinAdManager.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace AppLovinAdManagerTests {
namespace {

class AppLovinAdManagerTest : public testing::Test {
protected:
    QString path(const char* name) const { return QDir(m_folder.path()).filePath(name); }

    QTemporaryDir m_folder;
    ObjectDatabase realm = std::move(*ObjectDatabase::open({path("default.realm"), 4}));
    FakeLoggerManager loggerManager;
    ParentsManager parents{realm, loggerManager};
    UserDefaultsManager settings{std::make_shared<SettingsStore>(path("settings.json"))};
    std::shared_ptr<FakeRemoteConfigSource> remoteValues = std::make_shared<FakeRemoteConfigSource>();
    RemoteConfigService remoteConfig{remoteValues, std::make_shared<FakeConsole>()};
    std::shared_ptr<FakeAnalytics> analytics = std::make_shared<FakeAnalytics>();
    std::shared_ptr<FakeLogLibrary> log = std::make_shared<FakeLogLibrary>();
    AnalyticsManager analyticsManager{analytics, log};
    std::shared_ptr<FakeInterstitialAds> ads = std::make_shared<FakeInterstitialAds>();
    bool topScreenAccepts = true;
    // One "second" of the retry wait is a millisecond here.
    AppLovinAdManager manager{{settings, analyticsManager, parents, remoteConfig, ads, log},
                              "0a9c222670bbe4f4",
                              [this] { return topScreenAccepts; },
                              std::chrono::milliseconds(1)};

    void makeEveryGateConditionHold()
    {
        (void)settings.setObject(DateTime::now() - std::chrono::hours(30), UserDefaultsKey::appInstalledDate);
        remoteValues->active.insert("hours_to_enable_ads", "24");
        settings.userDefaults().setBool(true, "uploadPictureAlreadyShown");
        parents.storeParentLocally(
            {.picture = "jpeg", .parentSectionValue = "top", .parentTypeValue = "importedPicture"});
    }
};

TEST_F(AppLovinAdManagerTest, RetryWaitDoublesUpToSixtyFourUnits)
{
    const std::vector<std::pair<double, int>> cases{{1, 2}, {2, 4}, {3, 8}, {6, 64}, {7, 64}, {12, 64}};
    for (const auto& [failures, units] : cases) {
        EXPECT_EQ(manager.retryDelay(failures), std::chrono::milliseconds(units)) << failures;
    }
}

TEST_F(AppLovinAdManagerTest, FailedLoadsRetryAndALoadResetsTheCount)
{
    manager.startLoading();
    EXPECT_EQ(ads->delegates.at("0a9c222670bbe4f4"), &manager);
    manager.didFailToLoad("0a9c222670bbe4f4", "no fill");
    manager.didFailToLoad("0a9c222670bbe4f4", "no fill");
    EXPECT_EQ(manager.retryAttempt(), 2);
    ASSERT_TRUE(runMainQueueUntil([&] { return ads->loads.size() == 3; }));

    manager.didLoad("0a9c222670bbe4f4");
    EXPECT_EQ(manager.retryAttempt(), 0);
    EXPECT_THAT(log->messages(), testing::Contains(QString("AppLovin Interstitial Ad did load, ID: 0a9c222670bbe4f4")));
    EXPECT_EQ(analytics->eventNames(),
              (std::vector<QString>{"appLovinAdFailLoaded", "appLovinAdFailLoaded", "appLovinAdLoaded"}));
}

TEST_F(AppLovinAdManagerTest, HiddenOrFailedDisplayLoadsAtOnceAndDisplayIsRemembered)
{
    manager.didDisplay("0a9c222670bbe4f4");
    manager.didHide("0a9c222670bbe4f4");
    manager.didFailToDisplay("0a9c222670bbe4f4", "expired");
    EXPECT_TRUE(manager.appLaunchedAdSeen());
    EXPECT_EQ(ads->loads.size(), 2u);
    EXPECT_EQ(manager.retryAttempt(), 0);
    EXPECT_THAT(log->messages(),
                testing::Contains(
                    QString("AppLovin Interstitial Ad did fail to display, ID: 0a9c222670bbe4f4, error: expired")));
}

TEST_F(AppLovinAdManagerTest, RevenueCarriesSixPropertiesOrSevenWithAPlacement)
{
    manager.didPayRevenue({"network", "0a9c222670bbe4f4", "", 0.012});
    manager.didPayRevenue({"network", "0a9c222670bbe4f4", "home", 0.02});
    const auto events = analytics->events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].parameters->size(), 6u);
    EXPECT_EQ((*events[0].parameters)["ad_platform"], "AppLovin MAX");
    EXPECT_EQ((*events[0].parameters)["value"], 0.012);
    EXPECT_EQ(events[1].parameters->size(), 7u);
    EXPECT_EQ((*events[1].parameters)["max_placement"], "home");
}

TEST_F(AppLovinAdManagerTest, GateNeedsEveryCondition)
{
    EXPECT_FALSE(manager.shouldShowInterstitial()) << "no installation date";
    makeEveryGateConditionHold();
    EXPECT_TRUE(manager.shouldShowInterstitial());

    topScreenAccepts = false;
    EXPECT_FALSE(manager.shouldShowInterstitial());
    topScreenAccepts = true;
    remoteValues->active.insert("hours_to_enable_ads", "48");
    EXPECT_FALSE(manager.shouldShowInterstitial());
}

} // namespace
} // namespace AppLovinAdManagerTests
