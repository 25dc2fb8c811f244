/*
 * Walks the themed road through its real controllers, starting from the home screen in a window.
 * Tapping a theme card makes the home present a ThemeFlowController, whose top screen changes from
 * detail to inputs to generating; the generating screen then presents the result. Chosen pictures
 * live in the road's theme builder, which the tests fill directly instead of using a camera or
 * library. Backend answers come from fakes and arrive through the main queue, so steps that depend
 * on them are polled.
 */
#include "Fakes/FakePlatform.h"
#include "Scenes/Results/ResultView.h"
#include "Scenes/Sharing/Social/SocialManager.h"
#include "Scenes/SuperApp/PicturesSelection/PicturesSelectionView.h"
#include "Scenes/SuperApp/SuperAppViewController.h"
#include "Scenes/SuperApp/SuperAppViewModel.h"
#include "Scenes/SuperApp/ThemeDetail/ThemeBuilderView.h"
#include "Scenes/SuperApp/ThemeDetail/ThemeFlowController.h"
#include "Scenes/SuperApp/ThemeRoadServices.h"
#include "Scenes/SuperApp/ThemeScreenView.h"
#include "Scenes/ThemeInputs/PhotoPlayerView.h"
#include "Scenes/ThemeInputs/PictureSelectionView.h"
#include "UIComponents/Styles/CapsuleButton.h"

#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace ThemeRoadFlowTests {
namespace {

// Members are declared in dependency order: the home is built from the services, the app manager
// and the social manager, and is destroyed before them.
class ThemeRoadFlowTest : public testing::Test {
protected:
    static FakePlatform& fakes() { return FakePlatform::shared(); }

    ThemeRoadServices services;
    std::unique_ptr<AppManager> appManager;
    SocialManager socialManager{TikTokService(fakes().photoLibrary, fakes().socialSdk, fakes().console),
                                SnapService(fakes().socialSdk),
                                InstagramService("4829105736218840", fakes().pasteboard, fakes().urlOpener)};
    std::unique_ptr<SuperAppViewController> home;
    QMainWindow window;

    void SetUp() override
    {
        // Both documents are stored before the app manager and the home are made. The theme names
        // category "a", the id of the category stored here.
        services.documents->setDocument("categories/a", {{"id", "a"}, {"order", 1}, {"title", "Family"}});
        services.documents->setDocument("themes/t1", BackendFakes::themeDocument("t1", "Beach", "a", false, 1));
        appManager = services.makeAppManager();
        home = std::make_unique<SuperAppViewController>(services.environment(*appManager, socialManager),
                                                        *services.analytics);
        window.setCentralWidget(home->view());
        window.resize(390, 844);
        window.show();
    }

    // QMainWindow owns its central widget, yet that widget came from the home. The home goes
    // first, then whatever is still in the window is taken out, so the window's destructor does
    // not delete it.
    void TearDown() override
    {
        home.reset();
        window.takeCentralWidget();
    }

    // Null when the home presents nothing or presents another kind of controller, since
    // dynamic_cast passes null through.
    ThemeFlowController* flow() const { return dynamic_cast<ThemeFlowController*>(home->presentedController()); }

    // Taps the card of t1 and answers the opened road.
    ThemeFlowController* openTheme()
    {
        QPushButton* card = nullptr;
        // The card appears only after the stored documents have travelled through the main queue,
        // so it is looked up by object name on each pass and kept once found. EXPECT is used
        // because a fatal assertion cannot appear in a function that returns a value.
        EXPECT_TRUE(runMainQueueUntil([&] { return (card = home->view()->findChild<QPushButton*>("t1")) != nullptr; }));
        QTest::mouseClick(card, Qt::LeftButton);
        return flow();
    }

    // Unwraps the road's top screen layer by layer: hosting controller, themed screen, content. A
    // mismatch at any layer gives null, so a test can ask which screen is on top by type. It
    // dereferences flow(), so it may be called only while a road is presented.
    template <class View> View* top() const
    {
        auto* screen = dynamic_cast<HostingController*>(flow()->topViewController());
        auto* hosted = screen != nullptr ? dynamic_cast<ThemeScreenView*>(screen->rootView()) : nullptr;
        return hosted != nullptr ? dynamic_cast<View*>(hosted->content()) : nullptr;
    }
};

// Follows one road to its end, then opens the same theme again to show that no picture is carried
// over.
TEST_F(ThemeRoadFlowTest, FromCardToResultAndBackToTheHome)
{
    ThemeFlowController* road = openTheme();
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(home->model()->generationThemeSelected()->id, "t1");
    ASSERT_NE(top<ThemeBuilderView>(), nullptr);
    QTest::mouseClick(top<ThemeBuilderView>()->letsGoButton(), Qt::LeftButton);

    // GIVEN the inputs screen with its slot still empty, "Generate" explains instead of going on
    ASSERT_NE(top<PicturesSelectionView>(), nullptr);
    EXPECT_FALSE(road->isNavigationBarHidden()) << "the inputs screen has the back button";
    // The single alert and the unchanged top screen together show that the tap was answered
    // without moving on.
    QTest::mouseClick(top<PicturesSelectionView>()->generateButton(), Qt::LeftButton);
    ASSERT_EQ(services.alertPresenter->alerts.size(), 1u);
    EXPECT_EQ(services.alertPresenter->alerts[0].title, "Input missing");
    ASSERT_NE(top<PicturesSelectionView>(), nullptr);

    // WHEN the slot holds a picture and the generation answers
    road->detail().themeBuilder()->replace(0, InputType::pet, ThemePhotoItem::remote("https://example.org/pet.jpg"));
    // The answer is set before the tap that starts the generation. Its id "g7" is what the result
    // screen must later carry.
    services.functions->answerWith("GenerateFromTheme", {{"success", true}, {"data", {{"generation_id", "g7"}}}});
    QTest::mouseClick(top<PicturesSelectionView>()->generateButton(), Qt::LeftButton);
    EXPECT_TRUE(road->isNavigationBarHidden()) << "the generating screen has no back button";
    // Kept because the result is presented by this screen, not by the road itself.
    ViewController* generating = road->topViewController();
    ASSERT_TRUE(runMainQueueUntil([&] { return generating->presentedController() != nullptr; }));

    // THEN the result is presented, and closing it ends the whole road
    auto* result = dynamic_cast<ResultView*>(generating->presentedController()->view());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->generation()->id, "g7");
    QTest::mouseClick(result->closeButton(), Qt::LeftButton);
    // Checked without running the queue, so the close button must end the road at once. The road
    // and generating pointers are not used after this.
    EXPECT_EQ(home->presentedController(), nullptr);
    EXPECT_FALSE(home->model()->generationThemeSelected().has_value());
    const std::vector<QString> expected{"theme_open_click",       "theme_screen",           "theme_continue_button",
                                        "input_theme_screen",     "theme_generate_click",   "generation_theme_screen",
                                        "theme_generation_start", "theme_generation_finish"};
    // In this order, among the result screen's own events.
    const std::vector<QString> sent = services.analytics->eventNames();
    // Searches for a subsequence: each search starts where the last one stopped, so unrelated
    // events may lie between. For sent events A, x, B and expected A, B, the iterator stops at 0,
    // then at 2. It does not step past a match, so the expected names must all differ.
    auto next = sent.begin();
    for (const QString& event : expected) {
        next = std::find(next, sent.end(), event);
        ASSERT_NE(next, sent.end()) << event.toStdString();
    }

    // Opening the theme again starts with empty slots.
    runMainQueueFor(std::chrono::milliseconds(20));
    ThemeFlowController* again = openTheme();
    ASSERT_NE(again, nullptr);
    // The new road has its own builder, so the remote picture set on the first road must be
    // absent.
    EXPECT_FALSE(again->detail().themeBuilder()->value()->inputImageItems[0].item.has_value());
}

// Covers the case where the road disappears under a full-screen preview and appears again, which
// runs the detail's appearance a second time.
TEST_F(ThemeRoadFlowTest, ClosingAPreviewLaidOverTheRoadKeepsEveryChosenPicture)
{
    ThemeFlowController* road = openTheme();
    ASSERT_NE(road, nullptr);
    QTest::mouseClick(top<ThemeBuilderView>()->letsGoButton(), Qt::LeftButton);
    ASSERT_NE(top<PicturesSelectionView>(), nullptr);
    road->detail().themeBuilder()->replace(0, InputType::pet, ThemePhotoItem::remote("https://example.org/pet.jpg"));

    // GIVEN the filled slot's preview, shown full screen over the road
    auto* slot = static_cast<PictureSelectionView*>(top<PicturesSelectionView>()->slotViews().at(0));
    // Opens the preview because the slot was filled just above.
    QTest::mouseClick(slot->pictureButton(), Qt::LeftButton);
    ASSERT_NE(road->presentedController(), nullptr);
    // The hosting controller is assumed by an unchecked cast; only the view inside it is checked.
    auto* preview =
        dynamic_cast<PhotoPlayerView*>(static_cast<HostingController*>(road->presentedController())->rootView());
    ASSERT_NE(preview, nullptr);

    // WHEN it closes and the road comes on screen again
    runMainQueueFor(std::chrono::milliseconds(400));
    QTest::mouseClick(preview->closeButton(), Qt::LeftButton);
    // The dismissal is polled rather than expected at once, and the road counts as back only when
    // it presents nothing.
    ASSERT_TRUE(runMainQueueUntil([&] { return road->presentedController() == nullptr; }));

    // THEN the slot still holds its picture, and the detail's screen event was sent again
    ASSERT_NE(top<PicturesSelectionView>(), nullptr);
    // Held by value, so the checks work on a copy of the slot's item.
    std::optional<ThemePhotoItem> kept = road->detail().themeBuilder()->item(0);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->remoteImageUrl, "https://example.org/pet.jpg");
    const std::vector<QString> sent = services.analytics->eventNames();
    // One event from opening the road and one from its return. A count of 1 would mean the return
    // went unnoticed, so the kept picture would prove nothing.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "theme_screen"), 2);
}

TEST_F(ThemeRoadFlowTest, TheDetailsCloseButtonEndsTheRoad)
{
    ASSERT_NE(openTheme(), nullptr);
    QTest::mouseClick(top<ThemeBuilderView>()->closeButton(), Qt::LeftButton);
    // What the home presents and which theme it has selected are separate state, and closing has
    // to clear both.
    EXPECT_EQ(home->presentedController(), nullptr);
    EXPECT_FALSE(home->model()->generationThemeSelected().has_value());
}

} // namespace
} // namespace ThemeRoadFlowTests
