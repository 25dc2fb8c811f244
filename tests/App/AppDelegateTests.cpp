/*
 * Drives AppDelegate against fakes and checks what reaches them: analytics events, attribution,
 * sign-in, ads and the window. LaunchFixture holds the fakes, the managers and the stored
 * settings, and makeDelegate() builds a delegate over them, so one fixture can play several
 * launches of the same installation. Part of a launch finishes later through the main queue, so
 * tests that need the window or attribution run that queue until it is there, while the others
 * check straight after the call.
 */
#include "App/AppDelegate.h"
#include "Fakes/FakePlatform.h"
#include "Fakes/FakeRemoteConfigSource.h"
#include "Platform/Foundation/Dispatch.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <mutex>

#include <gtest/gtest.h>

namespace AppDelegateTests {
namespace {

// Records, for each preparation, whether it ran on the main thread.
class PreparationRecordingDetector final : public FaceDetector {
public:
    std::expected<std::vector<FaceObservation>, AnyError> detectFaces(const QImage&) override
    {
        return std::vector<FaceObservation>{};
    }
    void prepare() override
    {
        // prepare() runs on another thread while the test polls from the main one, so both sides
        // take the mutex.
        const std::lock_guard lock(m_mutex);
        m_onMainThread.push_back(Dispatch::isMainThread());
    }
    std::vector<bool> preparationsOnMainThread() const
    {
        const std::lock_guard lock(m_mutex);
        return m_onMainThread;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<bool> m_onMainThread;
};

// Members are built from top to bottom and use those above them: the settings file needs the
// folder, and adjust needs userDefaults and analytics. Moving a member can hand a constructor an
// object that is not yet built.
struct LaunchFixture {
    QTemporaryDir folder;
    FakePlatform fakes;
    UserDefaultsManager userDefaults{std::make_shared<SettingsStore>(QDir(folder.path()).filePath("settings.json"))};
    AnalyticsManager analytics{fakes.analytics, fakes.logLibrary};
    AdjustManager adjust{userDefaults, analytics, fakes.attribution};
    std::shared_ptr<FakeRemoteConfigSource> remoteConfig = std::make_shared<FakeRemoteConfigSource>();
    RemoteConfigService remoteConfigService{remoteConfig, fakes.console};
    std::shared_ptr<PreparationRecordingDetector> faceDetector = std::make_shared<PreparationRecordingDetector>();
    int rootsMade = 0;

    // Each call makes a new delegate over the same managers and settings, so a second call stands
    // for the next start of an installed app. The root factory captures this, so the fixture has
    // to outlive the delegate's use of it.
    std::shared_ptr<AppDelegate> makeDelegate()
    {
        PlatformSet platform = fakes.platformSet();
        platform.faceDetector = faceDetector;
        // The first test compares against some of these values: the team identifier starts the
        // expected access group, and the 10 seconds return as trackingConsentWait.
        AppConfiguration configuration{.teamIdentifier = "QV7C2R9K4M",
                                       .attributionAppToken = "apptoken1234",
                                       .attributionEnvironment = "production",
                                       .trackingConsentWaitSeconds = 10,
                                       .adSdkKey = "sdk-key",
                                       .interstitialAdUnitId = "0a9c222670bbe4f4",
                                       .facebookAppId = {},
                                       .appStoreHost = {},
                                       .appStoreIdentifier = {}};
        return std::make_shared<AppDelegate>(
            AppDelegate::Services{platform, analytics, adjust, userDefaults, remoteConfigService, configuration},
            [this] {
                ++rootsMade;
                return std::make_unique<ViewController>();
            });
    }

    long count(const QString& event) const { return std::ranges::count(fakes.analytics->eventNames(), event); }
};

TEST(AppDelegateTest, FirstLaunchSignsInRecordsTheInstallationAndShowsTheWindowAfterTheFetch)
{
    LaunchFixture launch;
    auto delegate = launch.makeDelegate();

    EXPECT_TRUE(delegate->didFinishLaunching());
    // The root is made during the call itself, while the window comes later.
    EXPECT_EQ(launch.rootsMade, 1);
    EXPECT_EQ(delegate->window(), nullptr) << "the window waits for the remote configuration";
    // Window and attribution arrive separately, so both are awaited. ASSERT ends the test if they
    // do not come, because the lines below read through the window and the first attribution
    // config.
    ASSERT_TRUE(
        runMainQueueUntil([&] { return delegate->window() != nullptr && launch.fakes.attribution->isInitialized(); }));

    EXPECT_EQ(delegate->window()->rootViewController(), delegate->rootViewController());
    EXPECT_EQ(launch.count("splash_screen"), 1);
    EXPECT_EQ(launch.count("app_installed"), 1);
    EXPECT_TRUE(launch.userDefaults.userDefaults().boolValue("appInstalled"));
    EXPECT_TRUE(launch.userDefaults.getObject<Date>(UserDefaultsKey::appInstalledDate).has_value());
    EXPECT_EQ(launch.fakes.authentication->accessGroups, std::vector<QString>{"QV7C2R9K4M.com.Quarnet.corvel"});
    EXPECT_EQ(launch.fakes.analytics->userIds(), std::vector<QString>{"fake-user"});
    EXPECT_EQ(launch.fakes.attribution->globalCallbackParameters,
              (std::vector<std::pair<QString, QString>>{{"qv_user_id", "fake-user"}}));
    EXPECT_EQ(launch.fakes.attribution->configs.front().trackingConsentWait, std::chrono::seconds(10));
    EXPECT_EQ(launch.fakes.attribution->trackedTokens,
              std::vector<QString>{AdjustEventTokens::of(AdjustEvent::appLaunched).token});
    ASSERT_EQ(launch.fakes.interstitialAds->initializations.size(), 1u);
    EXPECT_EQ(launch.fakes.interstitialAds->initializations.front().second, "fake-app-instance");
    EXPECT_EQ(launch.fakes.socialSdk->launches, 1);
    ASSERT_TRUE(runMainQueueUntil([&] { return !launch.faceDetector->preparationsOnMainThread().empty(); }));
    // A single false means exactly one preparation, and not on the main thread.
    EXPECT_EQ(launch.faceDetector->preparationsOnMainThread(), std::vector<bool>{false})
        << "the face detector is built once the window shows, off the main thread";
}

TEST(AppDelegateTest, SecondLaunchKeepsTheDateAndAMissingDateIsFilledWithoutInstallEvent)
{
    LaunchFixture launch;
    // The main queue is not run in this test, so the date and the install event have to be
    // recorded during the call itself.
    launch.makeDelegate()->didFinishLaunching();
    const auto firstDate = launch.userDefaults.getObject<Date>(UserDefaultsKey::appInstalledDate);
    launch.makeDelegate()->didFinishLaunching();
    EXPECT_EQ(launch.userDefaults.getObject<Date>(UserDefaultsKey::appInstalledDate), firstDate);

    // Text that cannot be read as a Date makes the stored date count as missing, though the app is
    // still marked as installed.
    launch.userDefaults.userDefaults().setData("not a date", "appInstalledDate");
    launch.makeDelegate()->didFinishLaunching();
    EXPECT_TRUE(launch.userDefaults.getObject<Date>(UserDefaultsKey::appInstalledDate).has_value());
    // Three launches, one install event: filling in the date does not count as an installation.
    EXPECT_EQ(launch.count("app_installed"), 1);
}

TEST(AppDelegateTest, FailedSignInStillSetsUpAttributionAndReportsTheError)
{
    LaunchFixture launch;
    // Without a result the fake sign-in fails, with the message expected in the event below.
    launch.fakes.authentication->signInResult.reset();
    auto delegate = launch.makeDelegate();
    delegate->didFinishLaunching();
    ASSERT_TRUE(runMainQueueUntil([&] { return launch.fakes.attribution->isInitialized(); }));
    // Attribution may be ready before the error has been reported, so the queue gets another 20
    // ms.
    runMainQueueFor(std::chrono::milliseconds(20));

    const auto events = launch.fakes.analytics->events();
    const auto failure = std::ranges::find(events, QString("authSigninError"), &FakeAnalytics::Event::name);
    ASSERT_NE(failure, events.end());
    EXPECT_EQ(failure->parameters, (nlohmann::json{{"data", "Sign-in failed"}}));
    EXPECT_TRUE(launch.fakes.attribution->globalCallbackParameters.empty());
    EXPECT_FALSE(launch.fakes.attribution->trackedTokens.empty()) << "appLaunched is tracked all the same";
}

TEST(AppDelegateTest, FailedAccessGroupIsRecordedAndSkipsSignInAndAttribution)
{
    LaunchFixture launch;
    launch.fakes.authentication->accessGroupError = BackendError(BackendError::Code::internal, "no keychain");
    auto delegate = launch.makeDelegate();
    delegate->didFinishLaunching();
    // Attribution is expected not to start, so the window is the sign that the launch went
    // through.
    ASSERT_TRUE(runMainQueueUntil([&] { return delegate->window() != nullptr; }));

    EXPECT_EQ(launch.fakes.authentication->signInCount, 0);
    EXPECT_FALSE(launch.fakes.attribution->isInitialized());
    EXPECT_EQ(launch.fakes.crashReporter->records().size(), 1u);
    EXPECT_TRUE(launch.fakes.console->printed().contains("Error changing user access group: no keychain"));
}

TEST(AppDelegateTest, FailedFetchStillShowsTheWindowOnce)
{
    LaunchFixture launch;
    launch.remoteConfig->fetchError = AnyError("remote", 1, "offline");
    auto delegate = launch.makeDelegate();
    delegate->didFinishLaunching();
    ASSERT_TRUE(runMainQueueUntil([&] { return delegate->window() != nullptr; }));
    // Leaves time for a second showing, which would count splash_screen twice.
    runMainQueueFor(std::chrono::milliseconds(20));
    EXPECT_EQ(launch.count("splash_screen"), 1);
}

TEST(AppDelegateTest, AbTestAssignmentsNeedBothNameAndVariant)
{
    LaunchFixture launch;
    // Three assignments: the unsuffixed and the ceta one are complete, while beta has an empty
    // variant and must give neither an event nor properties.
    launch.remoteConfig->active = {
        {"abtest_experiment_name", "paywall"},         {"abtest_experiment_variant", "b"},
        {"abtest_experiment_name_beta", "onboarding"}, {"abtest_experiment_variant_beta", ""},
        {"abtest_experiment_name_ceta", "theme"},      {"abtest_experiment_variant_ceta", "c"}};
    auto delegate = launch.makeDelegate();

    delegate->remoteConfigDidUpdate();

    EXPECT_EQ(launch.fakes.analytics->eventNames(),
              (std::vector<QString>{"ab_test_assigned", "ab_test_ceta_assigned"}));
    EXPECT_EQ(launch.fakes.analytics->userProperties(),
              (std::vector<std::pair<QString, QString>>{
                  {"ab_name", "paywall"}, {"ab_variant", "b"}, {"ab_name_ceta", "theme"}, {"ab_variant_ceta", "c"}}));
}

TEST(AppDelegateTest, UrlsGoToTikTokFirstAndAnswerTrueOnlyOnceTheRootExists)
{
    LaunchFixture launch;
    auto delegate = launch.makeDelegate();
    // There is no root yet, so an address the social SDK does not claim is answered with false;
    // one it claims gives true even now.
    EXPECT_FALSE(delegate->openURL(QUrl("corvel://open")));
    EXPECT_TRUE(delegate->openURL(QUrl("tiktok-fake://share")));
    // The unclaimed address is listed, which shows that the SDK was asked although the delegate
    // answered false.
    EXPECT_EQ(launch.fakes.socialSdk->openedURLs, std::vector<QUrl>{QUrl("corvel://open")});

    delegate->didFinishLaunching();
    EXPECT_TRUE(delegate->openURL(QUrl("corvel://open")));
    EXPECT_TRUE(delegate->continueUserActivity(std::nullopt));
}

TEST(AppDelegateTest, AttributionCallbacksBecomeAnalyticsEvents)
{
    LaunchFixture launch;
    auto delegate = launch.makeDelegate();
    delegate->attributionChanged(nlohmann::json{{"network", "organic"}});
    // A missing failure becomes an empty string under data, so the parameter is still present.
    delegate->sessionTrackingFailed(std::nullopt);
    delegate->didBecomeActive();

    const auto events = launch.fakes.analytics->events();
    // Guards the indexing below; the events keep the order of the three calls.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name, "adjustAttributionChanged");
    EXPECT_EQ(events[0].parameters, (nlohmann::json{{"data", {{"network", "organic"}}}}));
    EXPECT_EQ(events[1].parameters, (nlohmann::json{{"data", ""}}));
    EXPECT_EQ(events[2].name, "app_to_foreground");
    // No parameters at all, as opposed to an empty object.
    EXPECT_FALSE(events[2].parameters.has_value());
}

} // namespace
} // namespace AppDelegateTests
