/*
 * Checks how an ad manager retries failed loads, what its callbacks report and when it lets an
 * interstitial be shown. The fixture joins real settings, a parents store and remote
 * configuration, kept in a temporary folder or fed by a fake source, with fakes for ads, analytics
 * and logs. Tests call the manager's callback methods directly in place of the ad SDK. The gate
 * tests reuse that fixture: a row prepares the stored state first, then the manager is asked once.
 */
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
    // The member initialisers below call this, so m_folder has to stay declared ahead of the
    // database and the settings.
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
    // The manager gets a lambda that reads this member when it is called, so a test can change the
    // answer after construction.
    bool topScreenAccepts = true;
    // One "second" of the retry wait is a millisecond here.
    AppLovinAdManager manager{{settings, analyticsManager, parents, remoteConfig, ads, log},
                              "0a9c222670bbe4f4",
                              [this] { return topScreenAccepts; },
                              std::chrono::milliseconds(1)};
};

TEST_F(AppLovinAdManagerTest, RetryWaitDoublesUpToSixtyFourUnits)
{
    // The wait is two to the power of the failure count, held at 64: three failures give 8 units,
    // six give 64, and seven or twelve stay there. A unit is one millisecond in this fixture.
    const std::vector<std::pair<double, int>> cases{{1, 2}, {2, 4}, {3, 8}, {6, 64}, {7, 64}, {12, 64}};
    for (const auto& [failures, units] : cases) {
        EXPECT_EQ(manager.retryDelay(failures), std::chrono::milliseconds(units)) << failures;
    }
}

TEST_F(AppLovinAdManagerTest, FailedLoadsRetryAndALoadResetsTheCount)
{
    manager.startLoading();
    // startLoading registers the manager itself as the delegate for its ad unit.
    EXPECT_EQ(ads->delegates.at("0a9c222670bbe4f4"), &manager);
    manager.didFailToLoad("0a9c222670bbe4f4", "no fill");
    manager.didFailToLoad("0a9c222670bbe4f4", "no fill");
    EXPECT_EQ(manager.retryAttempt(), 2);
    // One load comes from startLoading and two from the retries, due after 2 and 4 milliseconds.
    // The main queue has to run for the retries to happen.
    ASSERT_TRUE(runMainQueueUntil([&] { return ads->loads.size() == 3; }));

    manager.didLoad("0a9c222670bbe4f4");
    // A successful load clears the count, so a later failure starts again from the shortest wait.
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
    // Hiding causes one load and the failed display the other. Both are there without running the
    // main queue, and a failed display does not count as a failed load.
    EXPECT_EQ(ads->loads.size(), 2u);
    EXPECT_EQ(manager.retryAttempt(), 0);
    EXPECT_THAT(log->messages(),
                testing::Contains(
                    QString("AppLovin Interstitial Ad did fail to display, ID: 0a9c222670bbe4f4, error: expired")));
}

TEST_F(AppLovinAdManagerTest, RevenueCarriesSixPropertiesOrSevenWithAPlacement)
{
    // An empty placement is left out of the event, which gives six properties; "home" adds
    // max_placement as the seventh.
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

// Each case breaks at most one of the conditions that hold together; the gate opens only when none is broken.
struct GateCase {
    const char* name;
    // Thirty hours lies beyond the default wait of 24, so a row that leaves this alone meets the
    // time condition. Without a value no date is stored.
    std::optional<std::chrono::hours> installedAgo = std::chrono::hours(30);
    const char* hoursToEnableAds = "24";
    const char* storedParentType = "importedPicture"; // none: no parent stored
    bool onboardingDone = true;
    bool topScreenAccepts = true;
    // Closed by default, so a row that breaks a condition names just that condition.
    bool opens = false;
};

class AppLovinGateTest : public AppLovinAdManagerTest, public testing::WithParamInterface<GateCase> {};

TEST_P(AppLovinGateTest, OpensOnlyWhenEveryConditionHolds)
{
    const GateCase& given = GetParam();
    if (given.installedAgo) {
        (void)settings.setObject(DateTime::now() - *given.installedAgo, UserDefaultsKey::appInstalledDate);
    }
    remoteValues->active.insert("hours_to_enable_ads", given.hoursToEnableAds);
    if (given.storedParentType != nullptr) {
        ASSERT_TRUE(parents.storeParentLocally(
            {.picture = "jpeg", .parentSectionValue = "top", .parentTypeValue = given.storedParentType}));
    }
    settings.userDefaults().setBool(given.onboardingDone, "uploadPictureAlreadyShown");
    topScreenAccepts = given.topScreenAccepts;

    EXPECT_EQ(manager.shouldShowInterstitial(), given.opens);
}

// The time rows sit on the boundary: with a remote wait of 24 hours, 24 hours since installing
// open the gate and 23 do not, while a wait of 48 shuts out the default 30. Time passing between
// storing the date and asking only adds to the age, so the exact row does not fall short.
INSTANTIATE_TEST_SUITE_P(
    Conditions, AppLovinGateTest,
    testing::Values(
        GateCase{.name = "EveryConditionHolds", .opens = true},
        GateCase{.name = "ExactlyTheRemoteHoursSinceInstalling", .installedAgo = std::chrono::hours(24), .opens = true},
        GateCase{.name = "NoInstallationDate", .installedAgo = std::nullopt},
        GateCase{.name = "InstalledAnHourTooRecently", .installedAgo = std::chrono::hours(23)},
        GateCase{.name = "TheRemoteWaitIsLonger", .hoursToEnableAds = "48"},
        GateCase{.name = "OnlyACelebrityIsStored", .storedParentType = "celebrity"},
        GateCase{.name = "NoParentIsStored", .storedParentType = nullptr},
        GateCase{.name = "OnboardingNotDone", .onboardingDone = false},
        GateCase{.name = "TheTopScreenRefuses", .topScreenAccepts = false}),
    [](const testing::TestParamInfo<GateCase>& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace AppLovinAdManagerTests
