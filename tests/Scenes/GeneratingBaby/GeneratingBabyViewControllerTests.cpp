/*
 * Plays the generating screen from the request through to the sharing screen, with fakes for the
 * platform services. The fixture presents the screen with two parents and keeps the request's
 * completion, so each of its tests decides when and how the request is answered. A baby with a
 * video leads to a fading reveal, the video, confetti and a delayed hand-off to sharing, while an
 * error or a baby without its video leads to a popup. Tests then steer the fake player, click
 * buttons or tear the screen down, and wait on the main queue because most steps finish later. Two
 * tests stand outside the fixture: one for the static text and address helpers, one for a screen
 * that has no parents.
 */
#include "Extensions/AttributedString.h"
#include "Fakes/FakeLoggerManager.h"
#include "Models/GenerateBabyError.h"
#include "Platform/Foundation/Localization.h"
#include "Scenes/GeneratingBaby/GeneratingBabyViewController.h"
#include "Scenes/GeneratingBaby/ScanningPictureView.h"
#include "Scenes/Sharing/SharingViewController.h"
#include "Support/SceneManagers.h"
#include "TestSupport.h"
#include "UIComponents/Buttons/HapticFeedbackManager.h"
#include "UIComponents/Buttons/QvButton.h"
#include "UIComponents/Confetti/ConfettiView.h"
#include "UIComponents/Framework/AnimationTiming.h"
#include "UIComponents/Framework/Fade.h"
#include "UIComponents/Framework/NavigationController.h"
#include "UIComponents/Popup/QvPopupViewController.h"
#include "UIComponents/VideoPlayer/FrameView.h"
#include "UIComponents/VideoPlayer/VideoPlayerView.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace GeneratingBabyViewControllerTests {
namespace {

// Fills the media of the given gender alone. The picture path is set in every case, so passing
// nullopt gives a baby that lacks just its video.
GeneratedBaby babyWithVideo(Gender gender, std::optional<QString> videoPath)
{
    GeneratedBaby baby;
    baby.uid = "baby";
    baby.setGender(gender);
    baby.media(gender) = BabyMediaPaths{.picturePath = "/media/picture.jpg", .videoPath = std::move(videoPath)};
    return baby;
}

// Setup leaves the screen presented and scanning, with its request still unanswered. Calling
// m_completion with a baby or an error, plus an optional error from saving to the history, moves
// it on.
class GeneratingBabyTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The request is replaced by a lambda that records its arguments and starts nothing, so
        // the screen stays in its scanning state until a test calls the stored completion.
        auto screen = std::make_unique<GeneratingBabyViewController>(
            [this](const std::optional<GeneratedBaby>& existing, std::optional<Gender> gender,
                   const std::optional<Image>& first, const std::optional<Image>& second,
                   const std::optional<QString>& firstDescription, const std::optional<QString>&,
                   BabyGenerationManager::Completion completion) {
                // From two freshly chosen parents the screen asks for a new baby: it passes
                // neither an existing one nor a gender.
                EXPECT_FALSE(existing);
                EXPECT_FALSE(gender);
                m_sentPictures = first.has_value() && second.has_value();
                m_firstDescription = firstDescription;
                m_completion = std::move(completion);
            },
            m_managers.adjust, m_managers.analytics, m_logger, HapticFeedbackManager(FakePlatform::shared().haptics),
            ProgressSentences([](int) { return 0; }));
        // The plain pointer is taken before the unique_ptr moves into the navigation controller,
        // which the root then owns.
        m_screen = screen.get();
        // The parents must be set before the screen is presented: a screen presented without them
        // logs a mistake and closes instead of sending a request.
        m_screen->parents = SelectedParents{.parentA = jpegPicture(Qt::red),
                                            .parentB = jpegPicture(Qt::blue),
                                            .parentADescription = "a smiling woman",
                                            .parentBDescription = std::nullopt};
        m_managers.show(m_root);
        m_root.present(std::make_unique<NavigationController>(std::move(screen)));
        // A fatal failure here keeps the test body from running, so tests may call m_completion
        // without checking it.
        ASSERT_TRUE(runMainQueueUntil([&] { return bool(m_completion); }));
    }

    NavigationController* navigation() const { return m_screen->navigationController(); }
    qint64 fullFlows() const { return m_managers.userDefaults.userDefaults().integer("fullFlowCounter"); }
    // The player made last in the shared fake platform, or null while there is none, which lets
    // tests poll for the moment the video starts.
    FakeVideoPlayer* resultPlayer() const
    {
        const auto& made = FakePlatform::shared().videoPlayers->made;
        return made.empty() ? nullptr : made.back();
    }
    // Looks at what the screen itself presents, not the root. It gives null when nothing, or
    // something other than a popup, is presented.
    QvPopupViewController* popup() const
    {
        return qobject_cast<QvPopupViewController*>(m_screen->presentedController());
    }
    // Returns the parameters of the first event with this name. An empty result means the event
    // was not sent, which tests use to show that success was not reported.
    std::optional<nlohmann::json> parametersOf(const QString& event) const
    {
        for (const auto& sent : FakePlatform::shared().analytics->events()) {
            if (sent.name == event) {
                return sent.parameters;
            }
        }
        return std::nullopt;
    }

    // Members are destroyed in reverse order, so the root, and the screen it owns, goes before the
    // managers and logger the screen was built with. Keep those declared first.
    SceneManagers m_managers;
    FakeLoggerManager m_logger;
    ViewController m_root;
    // Not owned: it dangles once the root has dismissed and destroyed the screen.
    GeneratingBabyViewController* m_screen = nullptr;
    BabyGenerationManager::Completion m_completion;
    bool m_sentPictures = false;
    std::optional<QString> m_firstDescription;
};

TEST_F(GeneratingBabyTest, ScansBothParentsWhileTheRequestRuns)
{
    EXPECT_TRUE(m_sentPictures);
    EXPECT_EQ(m_firstDescription, "a smiling woman");
    EXPECT_EQ(m_managers.eventNames(), (std::vector<QString>{"generatingBaby", "generatingBaby_screen"}));
    // The chooser passed in SetUp returns 0, so the first sentence shown is known: the one whose
    // key ends in 0.
    EXPECT_EQ(m_screen->progressLabel()->text(), localized("generateBaby.progressSentence.0"));
    EXPECT_TRUE(m_screen->areTimersRunning());
    EXPECT_DOUBLE_EQ(m_screen->leftScanningView()->pictureAlpha(), 1.0);
    EXPECT_EQ(Fade::opacity(*m_screen->skipButton()), 0.0);
    ASSERT_TRUE(runMainQueueUntil([&] { return m_screen->progress().value() > 0; }));
    // The right view's animator is waited for, because scanning begins with the left parent's
    // picture.
    ASSERT_TRUE(runMainQueueUntil([&] { return m_screen->rightScanningView()->animator() != nullptr; }));
}

TEST_F(GeneratingBabyTest, RevealsTheBabyCelebratesAtTheVideoEndAndHandsOverToSharing)
{
    m_completion(babyWithVideo(Gender::girl, "/media/girl.mp4"), std::nullopt);

    // Checked without running the queue: the timers must stop inside the completion call itself.
    EXPECT_FALSE(m_screen->areTimersRunning());
    // The bar slides to its end instead of jumping there.
    EXPECT_LT(m_screen->progressBar()->value(), m_screen->progressBar()->maximum());
    EXPECT_TRUE(
        runMainQueueUntil([&] { return m_screen->progressBar()->value() == m_screen->progressBar()->maximum(); }));
    ASSERT_TRUE(m_screen->generatedBaby);
    const auto succeeded = parametersOf("generateBabyRequestSucceed");
    ASSERT_TRUE(succeeded);
    EXPECT_EQ(*succeeded, (nlohmann::json{{"gender", "girl"}, {"source", "home"}}));
    EXPECT_TRUE(m_screen->genderResultLabel()->text().contains(localized("generateBaby.result.girl")));

    ASSERT_TRUE(runMainQueueUntil([&] { return resultPlayer() != nullptr; }));
    EXPECT_EQ(resultPlayer()->path, "/media/girl.mp4");
    EXPECT_EQ(Fade::opacity(*m_screen->scanView()), 0.0);
    EXPECT_EQ(Fade::opacity(*m_screen->skipButton()), 1.0);
    // The progress sentence is over once the baby shows: it faded out with the scan.
    double sentenceAlpha = 1.0;
    // The fade may sit on a parent of the label, so opacities are multiplied from the label up to
    // the screen's view. One widget at 0 makes the product 0, even if the label's own opacity is
    // still 1.
    for (const QWidget* widget = m_screen->progressLabel(); widget != m_screen->view();
         widget = widget->parentWidget()) {
        sentenceAlpha *= Fade::opacity(*widget);
    }
    EXPECT_EQ(sentenceAlpha, 0.0) << m_screen->progressLabel()->text().toStdString();

    // Confetti and the haptic answer the end of the video at once, while the push to sharing comes
    // later and has to be waited for.
    resultPlayer()->reachEnd();
    EXPECT_TRUE(m_screen->confettiView()->isActive());
    EXPECT_TRUE(FakePlatform::shared().haptics->played.contains("notification success"));
    ASSERT_TRUE(runMainQueueUntil(
        [&] { return qobject_cast<SharingViewController*>(navigation()->topViewController()) != nullptr; }));
    auto* sharing = qobject_cast<SharingViewController*>(navigation()->topViewController());
    EXPECT_EQ(sharing->generatedBaby(), m_screen->generatedBaby);
    EXPECT_EQ(fullFlows(), 1);
    // Leaving the screen stops its player.
    EXPECT_EQ(m_screen->videoPlayerView()->player(), nullptr);
}

// A playback failure must take the same way out as the video's end, or the user would be left on
// the reveal.
TEST_F(GeneratingBabyTest, AResultVideoThatCannotPlayStillCelebratesAndHandsOverToSharing)
{
    m_completion(babyWithVideo(Gender::boy, "/media/boy.mp4"), std::nullopt);
    ASSERT_TRUE(runMainQueueUntil([&] { return resultPlayer() != nullptr; }));

    resultPlayer()->fail("the decoder stopped");
    EXPECT_TRUE(m_screen->confettiView()->isActive());
    ASSERT_TRUE(runMainQueueUntil(
        [&] { return qobject_cast<SharingViewController*>(navigation()->topViewController()) != nullptr; }));
    EXPECT_EQ(fullFlows(), 1);
}

TEST_F(GeneratingBabyTest, SkipDuringTheCelebrationHandsOverOnceAndCountsTheFlowOnce)
{
    m_completion(babyWithVideo(Gender::boy, "/media/boy.mp4"), std::nullopt);
    ASSERT_TRUE(runMainQueueUntil([&] { return resultPlayer() != nullptr; }));
    resultPlayer()->reachEnd();

    QTest::mouseClick(m_screen->skipButton(), Qt::LeftButton);
    // Two controllers: this screen and the sharing screen. A third would mean that the delayed
    // hand-off had pushed a second sharing screen.
    EXPECT_EQ(navigation()->viewControllers().size(), 2u);
    // The pending hand-off finds the sharing screen on top and does nothing.
    runMainQueueFor(std::chrono::milliseconds(200));
    EXPECT_EQ(navigation()->viewControllers().size(), 2u);
    EXPECT_EQ(fullFlows(), 1);
    EXPECT_EQ(m_screen->videoPlayerView()->player(), nullptr);
    const auto events = m_managers.eventNames();
    EXPECT_NE(std::find(events.begin(), events.end(), "generatingBabySkip_button"), events.end());
}

// The window may close, or the screen go, at any moment of the reveal's fade: its completion would then
// start the video on a screen being destroyed.
TEST_F(GeneratingBabyTest, AScreenDestroyedDuringTheRevealFadeStartsNoVideo)
{
    // At full length, so the one-second fade still runs when the screen goes.
    AnimationTiming::speedFactor = 1.0;
    // A QPointer becomes null when its object is destroyed, so the wait below can watch for that
    // without touching a dangling pointer.
    const QPointer<GeneratingBabyViewController> screen = m_screen;
    // The list of players is shared through the fake platform, so the test compares with the count
    // before the reveal.
    const std::size_t playersBefore = FakePlatform::shared().videoPlayers->made.size();
    m_completion(babyWithVideo(Gender::girl, "/media/girl.mp4"), std::nullopt);
    runMainQueueFor(std::chrono::milliseconds(100));
    // Makes sure the fade is still under way. If it had already ended, the test would no longer
    // cover the moment it is about.
    ASSERT_GT(Fade::opacity(*m_screen->scanView()), 0.0);

    m_root.dismiss();
    ASSERT_TRUE(runMainQueueUntil([&] { return screen.isNull(); }));
    runMainQueueFor(std::chrono::milliseconds(50));
    EXPECT_EQ(FakePlatform::shared().videoPlayers->made.size(), playersBefore);
}

// Skip shows as the reveal begins: taken before the fade ends, it must not leave the video to start under
// the sharing screen.
TEST_F(GeneratingBabyTest, SkipDuringTheRevealFadeStartsNoVideoUnderTheSharingScreen)
{
    AnimationTiming::speedFactor = 1.0;
    const std::size_t playersBefore = FakePlatform::shared().videoPlayers->made.size();
    m_completion(babyWithVideo(Gender::girl, "/media/girl.mp4"), std::nullopt);
    runMainQueueFor(std::chrono::milliseconds(100));
    ASSERT_GT(Fade::opacity(*m_screen->scanView()), 0.0);

    QTest::mouseClick(m_screen->skipButton(), Qt::LeftButton);
    ASSERT_TRUE(runMainQueueUntil(
        [&] { return qobject_cast<SharingViewController*>(navigation()->topViewController()) != nullptr; }));
    // Waits longer than the one-second fade, so a video started by the fade's completion would
    // show up in the count.
    runMainQueueFor(AnimationTiming::seconds(1.2));
    EXPECT_EQ(FakePlatform::shared().videoPlayers->made.size(), playersBefore);
    EXPECT_FALSE(m_screen->confettiView()->isActive());
}

TEST_F(GeneratingBabyTest, FailuresShowTheErrorPopupWhoseCloseDismissesTheScreen)
{
    const QString message = localizedDescription(GenerateBabyError::cannotGenerate);
    // The failure travels in the first argument, in place of the baby. The second stays empty,
    // since it carries an error from saving to the history.
    m_completion(std::unexpected(AnyError(GenerateBabyError::cannotGenerate)), std::nullopt);

    const auto failed = parametersOf("generateBabyRequestFailed");
    ASSERT_TRUE(failed);
    EXPECT_EQ(*failed, (nlohmann::json{{"error", message.toStdString()}, {"source", "home"}}));
    // One localized description serves the analytics event, the log and the popup.
    EXPECT_EQ(m_logger.messages, QStringList{message});
    EXPECT_TRUE(
        runMainQueueUntil([&] { return m_screen->progressBar()->value() == m_screen->progressBar()->maximum(); }));
    ASSERT_TRUE(runMainQueueUntil([&] { return popup() != nullptr; }));
    EXPECT_EQ(popup()->viewModel().message, message);
    // The popup cannot be dismissed in passing, so its close button is what leads off the screen.
    EXPECT_FALSE(popup()->viewModel().isDismissible);

    QTest::mouseClick(popup()->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(runMainQueueUntil([&] { return m_root.presentedController() == nullptr; }));
}

TEST_F(GeneratingBabyTest, ABabyTheHistoryCouldNotRecordIsRevealedWithItsOwnPopupWhoseCloseKeepsTheResult)
{
    // A baby and an error together: generation succeeded, but the history could not store the
    // result. The success event is still sent, and the popup comes on top of the reveal.
    m_completion(babyWithVideo(Gender::girl, "/media/girl.mp4"), AnyError("corvel.DatabaseError", 1, "disk full"));

    ASSERT_TRUE(m_screen->generatedBaby);
    EXPECT_TRUE(parametersOf("generateBabyRequestSucceed"));
    ASSERT_TRUE(runMainQueueUntil([&] { return popup() != nullptr; }));
    EXPECT_EQ(popup()->viewModel().message, localized(BabyGenerationManager::notSavedToHistoryKey));
    // Guards the check above: if localized() handed back the bare key, both sides there would be
    // equal and the text would still be unreadable.
    EXPECT_NE(popup()->viewModel().message, QString(BabyGenerationManager::notSavedToHistoryKey));

    QTest::mouseClick(popup()->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(runMainQueueUntil([&] { return popup() == nullptr; }));
    runMainQueueFor(std::chrono::milliseconds(100));
    // Unlike the popup for a failed request, closing this one leaves the navigation controller
    // presented. The wait before gives a wrong dismissal time to show.
    EXPECT_EQ(m_root.presentedController(), navigation());
    ASSERT_TRUE(runMainQueueUntil([&] { return resultPlayer() != nullptr; }));
    EXPECT_EQ(resultPlayer()->path, "/media/girl.mp4");
}

TEST_F(GeneratingBabyTest, TheHandOffWaitsUntilTheNotSavedPopupIsClosedSoNothingIsPushedUnderIt)
{
    m_completion(babyWithVideo(Gender::boy, "/media/boy.mp4"), AnyError("corvel.DatabaseError", 1, "disk full"));
    // The reveal goes on beneath the popup, so the video can reach its end while the popup is
    // still open.
    ASSERT_TRUE(runMainQueueUntil([&] { return popup() != nullptr && resultPlayer() != nullptr; }));
    resultPlayer()->reachEnd();

    // Well past the hand-off (5 s at the tests' speed): the popup is still open over the reveal.
    runMainQueueFor(std::chrono::milliseconds(300));
    EXPECT_EQ(navigation()->viewControllers().size(), 1u) << "the sharing screen went under the popup";
    EXPECT_EQ(fullFlows(), 0);
    ASSERT_NE(popup(), nullptr);

    // Closing releases the hand-off that was held back. It must then happen once: two controllers
    // and one counted flow.
    QTest::mouseClick(popup()->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(runMainQueueUntil(
        [&] { return qobject_cast<SharingViewController*>(navigation()->topViewController()) != nullptr; }));
    EXPECT_EQ(navigation()->viewControllers().size(), 2u);
    EXPECT_EQ(fullFlows(), 1);
    EXPECT_EQ(m_screen->presentedController(), nullptr);
}

TEST_F(GeneratingBabyTest, ABabyWithoutAVideoForItsGenderIsReportedWithoutSuccess)
{
    // The request answers with a baby, yet without a video there is nothing to reveal. The screen
    // treats it as a failure: no success event, no stored baby, and a popup with its own message.
    m_completion(babyWithVideo(Gender::boy, std::nullopt), std::nullopt);

    EXPECT_FALSE(parametersOf("generateBabyRequestSucceed"));
    EXPECT_FALSE(m_screen->generatedBaby);
    ASSERT_TRUE(runMainQueueUntil([&] { return popup() != nullptr; }));
    EXPECT_EQ(popup()->viewModel().message, localizedDescription(GenerateBabyError::defaultPathsEmpty));
}

TEST(GeneratingBabyTextTest, NamesTheGenderInTheHeavyFaceAndMakesLocalVideoAddresses)
{
    for (const Gender gender : {Gender::boy, Gender::girl}) {
        const AttributedString text = GeneratingBabyViewController::genderResultText(gender);
        const QString word = localized("generateBaby.result." + rawValue(gender));
        // The word's position depends on the translated sentence, so it is searched for. The
        // checks below also need some text before it: at position 0 the same character would have
        // to be both 32 and 24 pixels high.
        const auto at = text.string().indexOf(word);
        ASSERT_GE(at, 0);
        EXPECT_EQ(std::get<QFont>(text.attributes(at).at(AttributeKey::font)).pixelSize(), 32);
        EXPECT_EQ(std::get<QFont>(text.attributes(0).at(AttributeKey::font)).pixelSize(), 24);
    }
    // A plain path, a path with a space and a ready file address must each give the matching local
    // file address, while an empty string gives none.
    EXPECT_EQ(GeneratingBabyViewController::videoUrl("/media/boy.mp4"), QUrl::fromLocalFile("/media/boy.mp4"));
    EXPECT_EQ(GeneratingBabyViewController::videoUrl("/home/ann lee/Documents/baby_boy_video.mp4"),
              QUrl::fromLocalFile("/home/ann lee/Documents/baby_boy_video.mp4"));
    EXPECT_EQ(GeneratingBabyViewController::videoUrl("file:///media/boy.mp4"), QUrl::fromLocalFile("/media/boy.mp4"));
    EXPECT_FALSE(GeneratingBabyViewController::videoUrl(""));
}

// Stands outside the fixture, whose SetUp waits for a request that does not come when there are no
// parents.
TEST(GeneratingBabyWithoutParentsTest, LogsTheMistakeStartsNothingAndCloses)
{
    SceneManagers managers;
    FakeLoggerManager logger;
    bool requested = false;
    auto made = std::make_unique<GeneratingBabyViewController>(
        [&](auto&&...) { requested = true; }, managers.adjust, managers.analytics, logger,
        HapticFeedbackManager(FakePlatform::shared().haptics), ProgressSentences());
    // The screen closes itself during this test, so it is watched through a QPointer and checked
    // before use.
    QPointer<GeneratingBabyViewController> screen = made.get();
    ViewController root;
    managers.show(root);
    root.present(std::make_unique<NavigationController>(std::move(made)));

    EXPECT_EQ(logger.messages, QStringList{"Trying to generate a baby without parents"});
    EXPECT_FALSE(requested);
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->areTimersRunning());
    EXPECT_TRUE(FakePlatform::shared().attribution->trackedTokens.empty());
    // The mistake is logged while the screen is being presented, but the dismissal completes later
    // on the main queue.
    EXPECT_TRUE(runMainQueueUntil([&] { return root.presentedController() == nullptr; }));
}

TEST_F(GeneratingBabyTest, TheFirstScanPassTravelsThePlacedPictureInTheWindow)
{
    ScanningPictureView& left = *m_screen->leftScanningView();
    ASSERT_NE(left.animator(), nullptr);
    // Pausing and jumping to half the duration makes the position independent of timing. Halfway
    // through, the bar must have moved half its distance: 100 for a distance of 200, within half a
    // pixel.
    left.animator()->pause();
    left.animator()->setCurrentTime(left.animator()->duration() / 2);

    EXPECT_EQ(m_screen->view()->width(), 390);
    const int placedHeight = left.contentView()->height();
    EXPECT_GT(placedHeight, 100) << "laid out in the window, not at the size of an unplaced widget";
    // The bar stops with its lower edge at the picture's, so its own height is taken off the
    // distance.
    EXPECT_EQ(left.scanDistance(), placedHeight - ScanningPictureView::scanBarHeight);
    EXPECT_NEAR(left.scanTranslation(), left.scanDistance() / 2, 0.5);
}

TEST_F(GeneratingBabyTest, AVideoInAHomeWithASpaceIsPlayed)
{
    m_completion(babyWithVideo(Gender::boy, "/home/ann lee/Documents/baby_boy_video.mp4"), std::nullopt);
    ASSERT_TRUE(runMainQueueUntil([&] { return resultPlayer() != nullptr; }));
    // The player must receive the space as it is, not as %20, or the path would name a different
    // file.
    EXPECT_EQ(resultPlayer()->path, "/home/ann lee/Documents/baby_boy_video.mp4");
    EXPECT_EQ(m_root.presentedController(), navigation());
}

} // namespace
} // namespace GeneratingBabyViewControllerTests
