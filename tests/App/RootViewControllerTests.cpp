/*
 * Drives the root controller through its launch against fake platform services: the catalogue
 * download, the error popups when it fails, the choice of the first screen and the order in which
 * a service graph is built. The fixture keeps the database, settings and managers in a temporary
 * folder, so two roots made in one test see the same stored state. A test first sets stored
 * parents, settings and the HTTP answer, then shows the root and runs the main queue until the
 * expected state appears. The last tests wrap some fakes in classes that write to one shared
 * timeline and check its order.
 */
#include "App/RootTabBarController.h"
#include "App/RootViewController.h"
#include "Fakes/FakePlatform.h"
#include "Managers/AnalyticsManager.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/Resources.h"
#include "Platform/Foundation/StorageAlerts.h"
#include "Scenes/ChooseParents/ChooseParentsViewController.h"
#include "Scenes/UploadPicture/UploadPictureViewController.h"
#include "Scenes/Welcome/WelcomeViewController.h"
#include "TestSupport.h"
#include "UIComponents/Framework/InputGate.h"
#include "UIComponents/Framework/NavigationController.h"
#include "UIComponents/Popup/QvPopupViewController.h"

#include <QDir>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace RootViewControllerTests {
namespace {

// gtest constructs the members before it calls SetUp, so the managers are already built on the
// shared fakes when clear() runs. The tests count on clear() resetting those same objects: they
// set answers through fakes() afterwards and expect the managers to meet them.
class RootFixture : public testing::Test {
protected:
    QString path(const char* name) const { return QDir(m_folder.path()).filePath(name); }

    void SetUp() override
    {
        FakePlatform::shared().clear();
        // A refresh succeeds unless the test puts another answer here before it shows the root.
        fakes().httpClient->answer = Resources::data("LocalBackend/celebsdb/export_corvel.json");
    }

    static FakePlatform& fakes() { return FakePlatform::shared(); }

    // Each root gets a logger, app manager and social manager of its own, but the fixture's
    // analytics, parents, celebrities and settings managers. A second root in the same test
    // therefore finds what the first one stored, as a second start of the app would.
    std::unique_ptr<RootViewController> makeRoot()
    {
        auto logger = std::make_shared<Logger>(fakes().console, fakes().crashReporter);
        auto appManager = std::make_shared<AppManager>(
            std::make_shared<AuthenticationService>(fakes().authentication, fakes().console, "QV7C2R9K4M"),
            std::make_shared<FirestoreService>(logger, fakes().documentDatabase, fakes().console),
            std::make_shared<FunctionsService>(fakes().callableFunctions, fakes().crashReporter, fakes().console),
            logger);
        auto socialManager = std::make_shared<SocialManager>(
            TikTokService(fakes().photoLibrary, fakes().socialSdk, fakes().console), SnapService(fakes().socialSdk),
            InstagramService("4829105736218840", fakes().pasteboard, fakes().urlOpener));
        return std::make_unique<RootViewController>(
            RootViewController::Managers{m_analytics, m_parents, m_celebrities, m_settings}, appManager, socialManager);
    }

    // Only the type matters to the routing tests. Once uploadPictureAlreadyShown is set, a lone
    // "celebrity" leads to the picture upload, while an "importedPicture" leads to the tabs.
    void storeParent(const char* type)
    {
        m_parents.storeParentLocally({.picture = "jpeg", .parentSectionValue = "top", .parentTypeValue = type});
    }

    // Shows the root in a window and waits until it routed away from the launch screen.
    ViewController* launchAndRoute(RootViewController& root)
    {
        m_window.setCentralWidget(root.view());
        m_window.show();
        // Read before the queue runs, so this is still the launch screen, and a change of the
        // pointer is the sign that the root has routed.
        ViewController* launch = root.currentChild();
        // An EXPECT because gtest's ASSERT macros only work in functions that return void. After a
        // timeout the test fails but still runs on.
        EXPECT_TRUE(runMainQueueUntil([&] { return root.currentChild() != launch; }));
        // The root has let go of this screen by now, so callers should compare the pointer and not
        // dereference it.
        return launch;
    }

    // Waits for the error popup over the root, checks that it tells the catalogue's failure and taps its OK.
    void tapOkOnTheCatalogueError(RootViewController& root)
    {
        // A failed ASSERT in here returns from this helper only; the calling test goes on with its
        // next line.
        ASSERT_TRUE(runMainQueueUntil([&] { return root.presentedController() != nullptr; }));
        auto* popup = qobject_cast<QvPopupViewController*>(root.presentedController());
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->viewModel().message, localized("common.error.cannotDecode"));
        // The input gate holds a newly shown popup for a while, so the click waits until the view
        // is released.
        ASSERT_TRUE(runMainQueueUntil([&] { return !InputGate::isHolding(*popup->view()); }));
        QTest::mouseClick(popup->closeButton(), Qt::LeftButton, {}, popup->closeButton()->rect().center());
        // Waiting until the popup is gone lets the next call wait for a new popup instead of
        // finding this one again.
        ASSERT_TRUE(runMainQueueUntil([&] { return root.presentedController() == nullptr; }));
    }

    // Shows the root, with every download answered by `answer` (by default one that fails).
    ViewController* launchAnswering(RootViewController& root,
                                    std::expected<QByteArray, HttpError> answer = FakeHttpClient::noAnswer())
    {
        // Set before the window is shown, so the first request of the launch already meets this
        // answer. Nothing here waits for the routing: the child returned is the launch screen, for
        // the caller to compare with later.
        fakes().httpClient->answer = std::move(answer);
        m_window.setCentralWidget(root.view());
        m_window.show();
        return root.currentChild();
    }

    // Declared first because path() reads it while the database, the settings and the download
    // policy below are initialised. Members are destroyed in reverse order, so the folder is
    // removed only after everything that keeps files in it is gone.
    QTemporaryDir m_folder;
    QMainWindow m_window;
    ObjectDatabase m_realm = std::move(*ObjectDatabase::open({path("default.realm"), 4}));
    UserDefaultsManager m_settings{std::make_shared<SettingsStore>(path("settings.json"))};
    std::shared_ptr<FakeRemoteConfigSource> m_remote = std::make_shared<FakeRemoteConfigSource>();
    RemoteConfigService m_remoteConfig{m_remote, fakes().console};
    ParentsManager m_parents{m_realm, LoggerManager::shared()};
    FilesManager m_files{m_folder.path(), fakes().pictureCache, LoggerManager::shared()};
    // Has to stay below the members it is handed. They are initialised in order of declaration, so
    // moving it above m_realm, m_settings, m_remoteConfig, m_parents or m_files would pass it
    // objects that are not constructed yet.
    CelebritiesManager m_celebrities{{
        .realm = m_realm,
        .apiRequestManager =
            APIRequestManager(fakes().httpClient, QUrl("https://content.test"), LoggerManager::shared()),
        .userDefaultManager = m_settings,
        .remoteConfig = m_remoteConfig,
        .parents = m_parents,
        .files = m_files,
        .pictureCache = fakes().pictureCache,
        .downloadPolicy = DownloadPolicy(path("storage")),
        .logger = LoggerManager::shared(),
    }};
    AnalyticsManager m_analytics{fakes().analytics, fakes().logLibrary};
};

// An onboarding screen sits on top of a navigation stack whose bar is hidden and whose back swipe
// is off, so the user cannot leave it backwards. qobject_cast gives null for a null pointer or
// another class, so a root that shows the tabs, or nothing, yields false instead of a crash.
template <class Screen> bool isInOnboardingStack(ViewController* child)
{
    auto* navigation = qobject_cast<NavigationController*>(child);
    return navigation != nullptr && navigation->isNavigationBarHidden() &&
           !navigation->isInteractivePopGestureEnabled() &&
           qobject_cast<Screen*>(navigation->topViewController()) != nullptr;
}

TEST_F(RootFixture, FreshInstallationRefreshesTheCatalogueAndRoutesToTheWelcomeScreen)
{
    // This parent would open the tabs for an onboarded user. Without the uploadPictureAlreadyShown
    // setting it does not count, and the root still goes to the welcome screen.
    storeParent("importedPicture");
    auto root = makeRoot();

    ViewController* launch = launchAndRoute(*root);

    // The whole refresh is one request, answered with the bundled catalogue from SetUp.
    EXPECT_EQ(fakes().httpClient->requested.size(), 1u);
    EXPECT_FALSE(m_celebrities.celebrities().empty());
    EXPECT_TRUE(isInOnboardingStack<WelcomeViewController>(root->currentChild()));
    EXPECT_EQ(std::ranges::count(root->children(), launch), 0) << "the launch screen left the root";
    // With the check above, this shows that the launch screen was replaced and not merely covered
    // by the new one.
    EXPECT_EQ(root->children().size(), 1u);
}

// Two launches over the same database and settings. The first has only a celebrity stored; the
// second finds an imported picture as well, and that alone changes the route.
TEST_F(RootFixture, OnboardedUserWithOnlyCelebritiesGoesToPictureUploadAndWithOwnPictureToTheTabs)
{
    m_settings.userDefaults().setBool(true, "uploadPictureAlreadyShown");
    storeParent("celebrity");
    auto uploadRoot = makeRoot();
    launchAndRoute(*uploadRoot);
    EXPECT_TRUE(isInOnboardingStack<UploadPictureViewController>(uploadRoot->currentChild()));
    // setCentralWidget made the window the owner of the view. Without taking it back, setting the
    // second root's view would make the window delete this one while uploadRoot still uses it.
    m_window.takeCentralWidget();

    storeParent("importedPicture");
    auto tabsRoot = makeRoot();
    launchAndRoute(*tabsRoot);
    EXPECT_NE(qobject_cast<RootTabBarController*>(tabsRoot->currentChild()), nullptr);
    // The fakes are not cleared between the launches, so the one request counted here is the first
    // launch's and the second made none.
    EXPECT_EQ(fakes().httpClient->requested.size(), 1u) << "the second launch found the catalogue up to date";
    m_window.takeCentralWidget();
}

// The pending alerts are shared by the whole process, so the test first takes and drops whatever
// earlier code may have left.
TEST_F(RootFixture, AStorageProblemIsToldOnceOverTheRoutedScreen)
{
    (void)StorageAlerts::take();
    // Three reports of two kinds: the repeated newerHistory is told once, so the popup below holds
    // two texts, in the order they were first reported, with an empty line between them.
    StorageAlerts::report(StorageAlert::newerHistory);
    StorageAlerts::report(StorageAlert::cannotSave);
    StorageAlerts::report(StorageAlert::newerHistory);
    auto root = makeRoot();

    launchAndRoute(*root);

    EXPECT_TRUE(isInOnboardingStack<WelcomeViewController>(root->currentChild())) << "the routing is not replaced";
    // The popup is presented by the root itself, so the routed child beneath it stays the current
    // one.
    ASSERT_TRUE(runMainQueueUntil([&] { return root->presentedController() != nullptr; }));
    auto* popup = qobject_cast<QvPopupViewController*>(root->presentedController());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->viewModel().title, "common.error");
    EXPECT_EQ(popup->viewModel().message,
              localized("storage.error.newerHistory") + "\n\n" + localized("storage.error.cannotSave"));
    // The root took the alerts out when it told them, so nothing is left to be shown a second
    // time.
    EXPECT_TRUE(StorageAlerts::take().empty());
    m_window.takeCentralWidget();
}

TEST_F(RootFixture, FailedRefreshShowsOneErrorPopupAndStaysOnTheLaunchScreen)
{
    fakes().httpClient->answer = FakeHttpClient::noAnswer();
    auto root = makeRoot();
    m_window.setCentralWidget(root->view());
    m_window.show();
    ViewController* launch = root->currentChild();

    ASSERT_TRUE(runMainQueueUntil([&] { return root->presentedController() != nullptr; }));
    // Gives a late routing or a further popup time to turn up; without this pause the checks below
    // could pass merely by looking too early.
    runMainQueueFor(std::chrono::milliseconds(50));

    auto* popup = qobject_cast<QvPopupViewController*>(root->presentedController());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->viewModel().title, "common.error");
    EXPECT_EQ(popup->viewModel().close, "common.ok");
    EXPECT_EQ(root->currentChild(), launch);
    m_window.takeCentralWidget();
}

// A first start without the content server is no dead end: each OK tries again, as long as it takes.
TEST_F(RootFixture, WithoutACatalogueEachOkTriesAgainAndTheFirstSuccessRoutes)
{
    auto root = makeRoot();
    ViewController* launch = launchAnswering(*root);

    // The launch itself makes the first request and each OK one more, so after the OK for failure
    // n there are n + 1: 2, 3 and 4 in this loop. The OK after the loop makes the fifth, which
    // succeeds.
    for (std::size_t failures = 1; failures <= 3; ++failures) {
        tapOkOnTheCatalogueError(*root);
        ASSERT_TRUE(runMainQueueUntil([&] { return fakes().httpClient->requested.size() == failures + 1; }));
        EXPECT_EQ(root->currentChild(), launch) << "no catalogue to go on with after " << failures << " failures";
    }
    // The fourth request is already out and has to keep its failing answer, since the next call
    // still waits for its error popup. Only the fifth request gets the catalogue.
    fakes().httpClient->answer = Resources::data("LocalBackend/celebsdb/export_corvel.json");
    tapOkOnTheCatalogueError(*root);

    ASSERT_TRUE(runMainQueueUntil([&] { return root->currentChild() != launch; }));
    EXPECT_TRUE(isInOnboardingStack<WelcomeViewController>(root->currentChild()));
    EXPECT_FALSE(m_celebrities.celebrities().empty());
    EXPECT_EQ(fakes().httpClient->requested.size(), 5U);
    m_window.takeCentralWidget();
}

// A stale catalogue that cannot be refreshed is still a catalogue: after the retry fails too, OK warms its
// pictures and routes, and the version stays stale so the next start refreshes again. A server that cannot
// be reached and one that sends a catalogue past the bounds fail the same way.
TEST_F(RootFixture, WithAStoredCatalogueTheSecondFailedTryRoutesWithItAndKeepsItsVersion)
{
    m_celebrities.storeCelebritiesLocally(
        *CodableCelebritiesDatabase::decode(Resources::data("LocalBackend/celebsdb/export_corvel.json")));
    // A version that counts as out of date, so each launch below tries to refresh although a
    // catalogue is stored.
    m_settings.userDefaults().setString("stale", CelebritiesManager::celebrityVersionKey);
    // Compared again after each failed refresh, to show that the stored catalogue was neither
    // emptied nor replaced.
    const std::size_t stored = m_celebrities.celebrities().size();
    ASSERT_GT(stored, 0U);
    QByteArray tooManyCelebrities = R"({"celebrities": [)";
    // The inclusive bound writes one entry more than allowed: with a limit of 3 the index would
    // run from 0 to 3 and give four. The comma goes before each entry but the first, so the text
    // stays valid JSON and it is the count that gets refused.
    for (std::size_t index = 0; index <= CodableCelebritiesDatabase::maxCelebrities; ++index) {
        tooManyCelebrities += QByteArray(index == 0 ? "" : ",") + R"({"name": "C", "imgs": [{"url": "u"}]})";
    }
    tooManyCelebrities += "]}";

    for (const auto& failing : {FakeHttpClient::noAnswer(), std::expected<QByteArray, HttpError>(tooManyCelebrities)}) {
        // The oversized catalogue is a successful HTTP answer and so tests true here; it fails
        // only when it is decoded. The missing server is the error case.
        SCOPED_TRACE(failing ? "too many celebrities" : "no server");
        // Starts the request and prefetch counts of this pass from zero. The database and the
        // settings belong to the fixture and are not touched, so the catalogue and its stale
        // version carry over.
        fakes().clear();
        auto root = makeRoot();
        ViewController* launch = launchAnswering(*root, failing);

        tapOkOnTheCatalogueError(*root);
        ASSERT_TRUE(runMainQueueUntil([&] { return fakes().httpClient->requested.size() == 2; }));
        // The second request has gone out; this pause lets its failure arrive, to show that the
        // failure alone does not route. The root waits for the second OK.
        runMainQueueFor(std::chrono::milliseconds(20));
        EXPECT_EQ(root->currentChild(), launch) << "the first OK tries again";
        EXPECT_TRUE(fakes().pictureCache->prefetched.empty());
        tapOkOnTheCatalogueError(*root);

        ASSERT_TRUE(runMainQueueUntil([&] { return root->currentChild() != launch; }));
        EXPECT_TRUE(isInOnboardingStack<WelcomeViewController>(root->currentChild()));
        // Still two: the second OK goes on with the stored catalogue instead of asking the server
        // a third time.
        EXPECT_EQ(fakes().httpClient->requested.size(), 2U);
        EXPECT_EQ(fakes().pictureCache->prefetched.size(), 1U);
        EXPECT_EQ(m_celebrities.celebrities().size(), stored);
        EXPECT_EQ(m_settings.userDefaults().string(CelebritiesManager::celebrityVersionKey), QString("stale"));
        // The failed tries left the version alone, so the next start will want to refresh again.
        // The second pass of this loop depends on that too.
        EXPECT_TRUE(m_celebrities.shouldUpdateCelebrities());
        m_window.takeCentralWidget();
    }
}

TEST_F(RootFixture, ASecondStartOnTheTabsShowsTheHomeScreenAgainAfterEveryFullScreenScreen)
{
    m_settings.userDefaults().setBool(true, "uploadPictureAlreadyShown");
    storeParent("importedPicture");
    auto root = makeRoot();
    launchAndRoute(*root);
    auto* tabs = qobject_cast<RootTabBarController*>(root->currentChild());
    ASSERT_NE(tabs, nullptr);
    auto* homeStack = qobject_cast<NavigationController*>(tabs->selectedViewController());
    ASSERT_NE(homeStack, nullptr);
    auto* home = qobject_cast<ChooseParentsViewController*>(homeStack->topViewController());
    ASSERT_NE(home, nullptr);
    // Counts appearances of the home screen by the analytics event it logs, over the whole test so
    // far. It needs no capture because fakes() is static.
    const auto homeAppearances = [] {
        return std::ranges::count(fakes().analytics->eventNames(), QStringLiteral("chooseParents_screen"));
    };
    EXPECT_EQ(homeAppearances(), 1);

    struct Step {
        ViewController::PresentationStyle style;
        // A running total since the launch, not the number added by this step.
        long appearancesAfterClosing;
    };
    // Only a fullScreen presentation takes the home screen out of view, so only closing one makes
    // it appear again. From 1 at the launch the count goes to 2, stays at 2 after the page sheet
    // and the overFullScreen screen, and reaches 3 after the second fullScreen one.
    for (const Step step :
         {Step{ViewController::PresentationStyle::fullScreen, 2}, Step{ViewController::PresentationStyle::pageSheet, 2},
          Step{ViewController::PresentationStyle::overFullScreen, 2},
          Step{ViewController::PresentationStyle::fullScreen, 3}}) {
        home->present(std::make_unique<ViewController>(), step.style);
        bool closed = false;
        home->dismiss([&] { closed = true; });
        // The count is read only once the dismissal has reported its end, so the new appearance
        // has to be logged by then.
        ASSERT_TRUE(runMainQueueUntil([&] { return closed; }));
        EXPECT_EQ(homeAppearances(), step.appearancesAfterClosing);
    }
    m_window.takeCentralWidget();
}

// What the services of a graph ask of the platform while they are built, one timeline for both surfaces
// that building touches; the fakes answer.
class TimelineAuthentication final : public Authentication {
public:
    explicit TimelineAuthentication(std::vector<QString>& timeline)
        : m_timeline(timeline)
    {
    }
    // Reading the user leaves no entry, so how often a service looks at it does not affect the
    // expected order.
    std::optional<AuthUser> currentUser() const override { return fake->currentUser(); }
    void signInAnonymously(SignInCompletion completion) override
    {
        // Recorded although no test expects it: the exact comparison of the timeline thereby also
        // shows that building a graph does not sign in.
        m_timeline.push_back("sign in");
        fake->signInAnonymously(std::move(completion));
    }
    ListenerRegistration addStateListener(StateListener listener) override
    {
        // Written before the call is passed on, so whatever the fake does in answer comes later in
        // the timeline.
        m_timeline.push_back("authentication listener");
        return fake->addStateListener(std::move(listener));
    }
    std::expected<void, BackendError> useUserAccessGroup(const QString& accessGroup) override
    {
        m_timeline.push_back("access group");
        return fake->useUserAccessGroup(accessGroup);
    }

    // Public so that a test can change the user behind the wrapper and see whether the services
    // notice.
    std::shared_ptr<FakeAuthentication> fake = std::make_shared<FakeAuthentication>();

private:
    // Refers to the vector of the test, which has to outlive this object; the graph test declares
    // the vector first, so it is destroyed last.
    std::vector<QString>& m_timeline;
};

// Notes the two set-up calls in the timeline without passing them on, so m_fake does not hear of
// them. The calls that share or open something go straight to m_fake and leave no entry.
class TimelineSocialSdk final : public SocialSdk {
public:
    explicit TimelineSocialSdk(std::vector<QString>& timeline)
        : m_timeline(timeline)
    {
    }
    void applicationDidFinishLaunching() override { m_timeline.push_back("launched"); }
    bool openURL(const QUrl& url, const std::optional<QString>& sourceApplication,
                 const std::optional<QString>& annotation) override
    {
        return m_fake.openURL(url, sourceApplication, annotation);
    }
    bool handleTikTokURL(const std::optional<QUrl>& url) override { return m_fake.handleTikTokURL(url); }
    void initializeSnapKit() override { m_timeline.push_back("snap initialised"); }
    void sendSnapSticker(const QImage& sticker, SnapCompletion completion) override
    {
        m_fake.sendSnapSticker(sticker, std::move(completion));
    }
    void sendTikTokShare(const QStringList& localIdentifiers, int mediaType, const QString& redirectURI,
                         TikTokAnswer answer) override
    {
        m_fake.sendTikTokShare(localIdentifiers, mediaType, redirectURI, std::move(answer));
    }

private:
    std::vector<QString>& m_timeline;
    FakeSocialSdk m_fake;
};

TEST(ServiceGraphTest, EachGraphBuildsItsAuthenticationBeforeItsSharingServicesAndStandsOnThem)
{
    std::vector<QString> timeline;
    auto authentication = std::make_shared<TimelineAuthentication>(timeline);
    // Starts from the set of fakes and replaces only the two surfaces whose calls are timed.
    PlatformSet platform = FakePlatform::shared().platformSet();
    platform.authentication = authentication;
    platform.socialSdk = std::make_shared<TimelineSocialSdk>(timeline);
    // Has to come before the graph is made, which takes its services from the installed set.
    PlatformSet::install(platform);
    const RootViewController::ServiceGraph graph = RootViewController::makeServiceGraph();
    AnalyticsManager analytics{FakePlatform::shared().analytics, FakePlatform::shared().logLibrary};
    // Builds a second service graph for its tabs, which is why the timeline is expected to hold
    // the same entries twice.
    const std::unique_ptr<ViewController> uploadTabs = RootViewController::makeMainTabs(analytics);
    // Puts the plain fakes back before an ASSERT can end the test early. Otherwise later tests
    // would build on wrappers that refer to a vector that no longer exists.
    FakePlatform::install();

    // The comparison is exact, so a "launched" or "sign in" entry would fail it as well: building
    // a graph may do neither.
    const std::vector<QString> oneGraph{"authentication listener", "access group", "snap initialised"};
    std::vector<QString> twoGraphs = oneGraph;
    twoGraphs.insert(twoGraphs.end(), oneGraph.begin(), oneGraph.end());
    EXPECT_EQ(timeline, twoGraphs) << "the picture-upload screen's tabs stand on a second graph of the same shape";
    EXPECT_NE(qobject_cast<RootTabBarController*>(uploadTabs.get()), nullptr);

    // Set on the fake only after the graph was built, so the user id can reach the app manager
    // only through the listener registered during building.
    authentication->fake->setUser(AuthUser{.uid = "user-7"});
    ASSERT_TRUE(runMainQueueUntil([&] {
        return graph.appManager->authenticationService().userId() == QString("user-7");
    })) << "the shared state follows the graph's own authentication";
}

// What the process-wide managers ask of the remote configuration when the first of them is made.
class TimelineRemoteConfigSource final : public RemoteConfigSource {
public:
    explicit TimelineRemoteConfigSource(std::vector<QString>& timeline)
        : m_timeline(timeline)
    {
    }
    void setDefaults(const RemoteConfigValues& defaults) override
    {
        // The only call noted here. It marks the moment the remote configuration is brought up;
        // reads, fetches and listeners go through unnoted.
        m_timeline.push_back("remote defaults");
        m_fake.setDefaults(defaults);
    }
    RemoteConfigValue configValue(const QString& key) const override { return m_fake.configValue(key); }
    void fetch(FetchCompletion completion) override { m_fake.fetch(std::move(completion)); }
    void activate(ActivateCompletion completion) override { m_fake.activate(std::move(completion)); }
    int addOnConfigUpdateListener(UpdateListener listener) override
    {
        return m_fake.addOnConfigUpdateListener(std::move(listener));
    }
    void removeUpdateListener(int registration) override { m_fake.removeUpdateListener(registration); }

private:
    std::vector<QString>& m_timeline;
    FakeRemoteConfigSource m_fake;
};

// The plain initialiser takes the process-wide managers (the catalogue's brings up the remote
// configuration) before it builds the service graph (whose authentication registers its listener). Only
// the first use of those managers in a process can show that order, so the test runs in a fresh process.
TEST(PlainInitialiserTest, TakesTheSharedManagersBeforeItBuildsTheServiceGraph)
{
    // In this style gtest starts the test program anew for the child and runs only this test
    // there, instead of merely forking a process in which earlier tests may have made the shared
    // managers already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports the order through its exit code. A missing "remote defaults" makes its
    // iterator the end, which lies before nothing, and a missing listener is caught by the second
    // condition, so both give 1. _Exit ends the process without running destructors.
    EXPECT_EXIT(
        {
            std::vector<QString> timeline;
            PlatformSet platform = FakePlatform::shared().platformSet();
            platform.authentication = std::make_shared<TimelineAuthentication>(timeline);
            platform.remoteConfig = std::make_shared<TimelineRemoteConfigSource>(timeline);
            PlatformSet::install(platform);
            // Kept to the end of the process: only the order of its making is looked at.
            [[maybe_unused]] auto* root = new RootViewController;
            const auto defaults = std::ranges::find(timeline, QString("remote defaults"));
            const auto listener = std::ranges::find(timeline, QString("authentication listener"));
            std::_Exit(defaults < listener && listener != timeline.end() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace RootViewControllerTests
