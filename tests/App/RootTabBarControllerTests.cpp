/*
 * Checks the main tab bar with real clicks in a window, and the factories that take a screen from
 * a registered storyboard or make a new one. The tab tests build the controller on fake services,
 * lead it through its appearance steps and then read the recorded analytics events and the tab
 * state. The factory tests run one body for each screen class and change what is registered under
 * the storyboard's name between calls. Both groups touch state that outlives a single test, the
 * shared fakes and the storyboard registry, and so clean up after themselves.
 */
#include "App/AppManager.h"
#include "App/RootTabBarController.h"
#include "App/StoryboardFactory.h"
#include "Fakes/FakePlatform.h"
#include "Managers/AnalyticsManager.h"
#include "Scenes/BrowseCelebrities/BrowseCelebritiesViewController.h"
#include "Scenes/ChooseParents/ChooseParentsViewController.h"
#include "Scenes/GenderSwitch/GenderSwitchViewController.h"
#include "Scenes/GeneratingBaby/GeneratingBabyViewController.h"
#include "Scenes/History/HistoryViewController.h"
#include "Scenes/PushNotification/PushNotificationViewController.h"
#include "Scenes/Results/ResultsViewController.h"
#include "Scenes/Sharing/SharingViewController.h"
#include "Scenes/Sharing/Social/SocialManager.h"
#include "Scenes/SuperApp/SuperAppViewController.h"
#include "Scenes/UploadPicture/UploadPictureViewController.h"
#include "Scenes/Welcome/WelcomeViewController.h"
#include "Services/RemoteConfigService.h"
#include "TestSupport.h"
#include "UIComponents/Framework/NavigationController.h"

#include <QMainWindow>
#include <QPointer>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace RootTabBarControllerTests {
namespace {

// The main tabs in a window of the phone's size, over the fakes' backend.
class RootTabsTest : public testing::Test {
protected:
    // The fakes are shared by all tests, and the event counts below only hold from an empty start.
    // The members of this class are built before SetUp runs, so clear() has to empty the fakes
    // they already hold and not put new ones in their place.
    void SetUp() override { FakePlatform::shared().clear(); }
    void TearDown() override
    {
        // A QMainWindow deletes its central widget along with itself. Taking the view out first
        // means that its life no longer hangs on the window; if a test never called show, there is
        // nothing to take.
        m_window.takeCentralWidget();
        FakePlatform::shared().clear();
    }

    // The flag is in the source before the controller is built, so whichever step reads it finds
    // it. The view enters the window between the two appearance steps, and the events processed at
    // the end let the layout settle, so that tab positions and heights are real afterwards.
    RootTabBarController& show(bool tabBarEnabled)
    {
        m_remote->active.insert("tab_bar_enabled", tabBarEnabled ? "true" : "false");
        m_tabs = std::make_unique<RootTabBarController>(m_appManager, m_analytics, m_socialManager, m_remoteConfig);
        m_tabs->runAppearanceStep(ViewController::AppearanceStep::willAppear);
        m_window.setCentralWidget(m_tabs->view());
        m_tabs->runAppearanceStep(ViewController::AppearanceStep::didAppear);
        m_window.resize(390, 844);
        m_window.show();
        QCoreApplication::processEvents();
        return *m_tabs;
    }
    // A real click in the middle of the tab, so it takes the path of a user's tap and also reaches
    // a tab that is already selected. It needs show() first, as there is no bar before that.
    void tap(int index) const
    {
        QTabBar* bar = m_tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    // Keeps order and repeats, so a test can compare the whole sequence. The ending leaves out
    // screen events such as "chooseParents_screen", which go to the same recorder.
    std::vector<QString> tabEvents() const
    {
        std::vector<QString> sent;
        std::ranges::copy_if(FakePlatform::shared().analytics->eventNames(), std::back_inserter(sent),
                             [](const QString& name) { return name.endsWith("_tab"); });
        return sent;
    }

    static FakePlatform& fakes() { return FakePlatform::shared(); }
    // The members depend on their order: the logger is handed to the managers after it, and the
    // remote source to its service.
    std::shared_ptr<Logger> m_logger = std::make_shared<Logger>(fakes().console, fakes().crashReporter);
    AppManager m_appManager{
        std::make_shared<AuthenticationService>(fakes().authentication, fakes().console, "QV7C2R9K4M"),
        std::make_shared<FirestoreService>(m_logger, fakes().documentDatabase, fakes().console),
        std::make_shared<FunctionsService>(fakes().callableFunctions, fakes().crashReporter, fakes().console),
        m_logger};
    SocialManager m_socialManager{TikTokService(fakes().photoLibrary, fakes().socialSdk, fakes().console),
                                  SnapService(fakes().socialSdk),
                                  InstagramService("4829105736218840", fakes().pasteboard, fakes().urlOpener)};
    AnalyticsManager m_analytics{fakes().analytics, fakes().logLibrary};
    // Kept under its fake type and shared with the service below, so show() can still set the flag
    // after the service has been built.
    std::shared_ptr<FakeRemoteConfigSource> m_remote = std::make_shared<FakeRemoteConfigSource>();
    RemoteConfigService m_remoteConfig{m_remote, fakes().console};
    QMainWindow m_window;
    // Declared last and so destroyed first, while the managers and services it was given still
    // exist.
    std::unique_ptr<RootTabBarController> m_tabs;
};

// Gives null both when the tab holds no navigation stack and when its first screen is of another
// class. An index past the end throws, which is why the test asserts the number of tabs first.
template <class Screen> Screen* rootOfTab(const RootTabBarController& tabs, std::size_t index)
{
    auto* navigation = qobject_cast<NavigationController*>(tabs.viewControllers().at(index));
    return navigation == nullptr ? nullptr : qobject_cast<Screen*>(navigation->viewControllers().front());
}

TEST_F(RootTabsTest, ThreeTabsEachInItsOwnStackOpenOnTheHomeScreen)
{
    RootTabBarController& tabs = show(true);

    ASSERT_EQ(tabs.viewControllers().size(), 3u);
    // An assertion and not an expectation, because it also proves that the first tab is a
    // navigation stack; the cast below is used without a check of its own.
    ASSERT_NE(rootOfTab<ChooseParentsViewController>(tabs, 0), nullptr);
    EXPECT_NE(rootOfTab<SuperAppViewController>(tabs, 1), nullptr);
    EXPECT_NE(rootOfTab<ResultsViewController>(tabs, 2), nullptr);
    auto* home = qobject_cast<NavigationController*>(tabs.viewControllers()[0]);
    EXPECT_TRUE(home->isNavigationBarHidden());
    EXPECT_FALSE(home->isInteractivePopGestureEnabled());
    EXPECT_EQ(tabs.selectedIndex(), 0);
    EXPECT_EQ(tabs.tabBar()->count(), 3);
    for (int index = 0; index < 3; ++index) {
        EXPECT_TRUE(tabs.tabBar()->tabText(index).isEmpty());
        EXPECT_FALSE(tabs.tabBar()->tabIcon(index).isNull());
    }
    EXPECT_FALSE(tabs.isTabBarHidden());
    EXPECT_TRUE(tabEvents().empty()) << "showing the tabs selects nothing";
    const auto sent = FakePlatform::shared().analytics->eventNames();
    EXPECT_EQ(std::ranges::count(sent, "chooseParents_screen"), 1) << "the home screen went through its appearance";
}

TEST_F(RootTabsTest, EveryTapSendsItsTabsEventAlsoOnTheSelectedTab)
{
    RootTabBarController& tabs = show(true);

    // Starting from the home tab, only three of the five taps change the tab: 0 to 1, 1 to 2 and 2
    // to 0. All five must send an event, so events cannot hang on a change of selection.
    for (const int index : {1, 1, 2, 0, 0}) {
        tap(index);
    }

    EXPECT_EQ(tabEvents(), (std::vector<QString>{"themes_tab", "themes_tab", "results_tab", "home_tab", "home_tab"}));
    EXPECT_EQ(tabs.selectedIndex(), 0);
    const auto sent = FakePlatform::shared().analytics->eventNames();
    // One comes from opening the tabs, one from the fourth tap, which returns home. The fifth tap
    // sends its tab event but does not show the screen again.
    EXPECT_EQ(std::ranges::count(sent, "chooseParents_screen"), 2) << "coming back to the home tab shows it again";
}

TEST_F(RootTabsTest, WithTheFlagOffTheTabsExistButTheBarIsHidden)
{
    RootTabBarController& tabs = show(false);

    EXPECT_TRUE(tabs.isTabBarHidden());
    EXPECT_EQ(tabs.viewControllers().size(), 3u);
    EXPECT_EQ(tabs.selectedIndex(), 0);
    EXPECT_TRUE(tabs.selectedViewController()->view()->isVisible());
    // 844 is the full height given to the window in show(), so a hidden bar must not leave an
    // empty strip.
    EXPECT_EQ(tabs.selectedViewController()->view()->height(), 844) << "the home screen takes the bar's place";
}

// One factory of the storyboard-built screens: the storyboard it reads and the class it makes.
struct FactoryCase {
    const char* storyboard;
    std::function<std::unique_ptr<ViewController>()> make;
    const QMetaObject* screenClass;
};

// Wraps the typed function because a pointer to a function returning one unique_ptr type does not
// convert to one returning another. The class is deduced from that function, so a row cannot pair
// a factory with the wrong class.
template <class Screen> FactoryCase factoryCase(const char* storyboard, std::unique_ptr<Screen> (*make)())
{
    return {storyboard, [make] { return std::unique_ptr<ViewController>(make()); }, &Screen::staticMetaObject};
}

class StoryboardFactoryTest : public testing::TestWithParam<FactoryCase> {
protected:
    // The creators registered in the test hold references to its local variables. Left in the
    // registry, they would refer to dead objects in a later call.
    void TearDown() override { Storyboards::unregister(GetParam().storyboard); }
};

TEST_P(StoryboardFactoryTest, TakesItsStoryboardsControllerOfItsClassElseMakesANewOne)
{
    const FactoryCase& row = GetParam();
    // Each Qt class has one meta object, so comparing addresses asks for exactly this class; a
    // plain ViewController fails, and so would a subclass.
    const auto isNewScreen = [&](const std::unique_ptr<ViewController>& made, const ViewController* notThis) {
        return made && made.get() != notThis && made->metaObject() == row.screenClass;
    };

    const std::unique_ptr<ViewController> unregistered = row.make();
    EXPECT_TRUE(isNewScreen(unregistered, nullptr)) << "no storyboard: a new screen of the class";

    // Made while nothing is registered, so it is an ordinary screen of the right class. The bare
    // pointer keeps its address for the comparison, because the creator gives the object away on
    // its first call and has nothing left for a second.
    std::unique_ptr<ViewController> prepared = row.make();
    const ViewController* preparedScreen = prepared.get();
    Storyboards::registerInitialController(row.storyboard, [&prepared] { return std::move(prepared); });
    EXPECT_EQ(row.make().get(), preparedScreen) << "the storyboard's own controller, under its name";

    // A QPointer turns null when its object is deleted, which is how the test sees that the
    // rejected controller was destroyed and not leaked.
    QPointer<ViewController> otherClass;
    Storyboards::registerInitialController(row.storyboard, [&otherClass] {
        auto made = std::make_unique<ViewController>();
        otherClass = made.get();
        return made;
    });
    const std::unique_ptr<ViewController> insteadOfOtherClass = row.make();
    EXPECT_TRUE(isNewScreen(insteadOfOtherClass, otherClass)) << "a controller of another class gives way";
    EXPECT_TRUE(otherClass.isNull()) << "and is not kept";

    // Differs from the first step, where no creator was registered at all: here one is found and
    // called but returns nothing, and the factory must still make a screen.
    Storyboards::registerInitialController(row.storyboard, [] { return std::unique_ptr<ViewController>(); });
    EXPECT_TRUE(isNewScreen(row.make(), nullptr)) << "a storyboard without initial controller";
}

// The storyboard name serves three purposes: the key to register under, the key to clean up in
// TearDown, and the end of the test's name. It therefore has to be unique in this list.
INSTANTIATE_TEST_SUITE_P(Screens, StoryboardFactoryTest,
                         testing::Values(factoryCase("Welcome", StoryboardFactory::welcome),
                                         factoryCase("UploadPicture", StoryboardFactory::uploadPicture),
                                         factoryCase("PushNotification", StoryboardFactory::pushNotification),
                                         factoryCase("ChooseParents", StoryboardFactory::chooseParents),
                                         factoryCase("BrowseCelebrities", StoryboardFactory::browseCelebrities),
                                         factoryCase("History", StoryboardFactory::history),
                                         factoryCase("GeneratingBaby", StoryboardFactory::generatingBaby),
                                         factoryCase("Sharing", StoryboardFactory::sharing),
                                         factoryCase("GenderSwitch", StoryboardFactory::genderSwitch)),
                         [](const auto& testInfo) { return std::string(testInfo.param.storyboard); });

} // namespace
} // namespace RootTabBarControllerTests
