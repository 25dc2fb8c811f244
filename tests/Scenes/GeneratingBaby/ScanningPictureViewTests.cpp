/*
 * Follows one scanning pass from start to completion: the bar travels down over the picture and
 * hides, the picture fades back to its resting alpha, and the completion runs once. Most tests
 * share a shown 160 by 200 view and run animations at a hundredth of their length; those that must
 * catch a moment midway set the speed back to full. The tests run the real event loop and wait for
 * a state where they can. They also stop, destroy and resize views during a pass.
 */
#include "Scenes/GeneratingBaby/ScanningPictureView.h"
#include "TestSupport.h"
#include "UIComponents/Designable/QvDesignableView.h"
#include "UIComponents/Designable/QvImageView.h"
#include "UIComponents/Framework/AnimationTiming.h"
#include "UIComponents/Framework/Fade.h"

#include <QPropertyAnimation>
#include <QVariantAnimation>

#include <functional>

#include <gtest/gtest.h>

namespace ScanningPictureViewTests {
namespace {

class ScanningPictureViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The factor is static and outlives the test. At 0.01 a pass of 4 seconds takes about 40
        // ms.
        AnimationTiming::speedFactor = 0.01;
        m_view.resize(160, 200);
        m_view.show();
        // Delivers the pending show and layout events, so the content view has its height before a
        // pass starts.
        QCoreApplication::processEvents();
    }
    // Runs even after a failed ASSERT, and also covers the tests that change the factor
    // themselves, so tests that follow start at full length.
    void TearDown() override { AnimationTiming::speedFactor = 1.0; }

    ScanningPictureView m_view;
};

TEST_F(ScanningPictureViewTest, APassTravelsToTheBottomEdgeThenFadesBackAndReturnsTheBarToTheTop)
{
    EXPECT_DOUBLE_EQ(m_view.pictureAlpha(), ScanningPictureView::restingAlpha);
    // Raised from its resting value first; otherwise the fade back would change nothing that could
    // be checked.
    m_view.setPictureAlpha(1);
    int completions = 0;
    m_view.startScanning(4, [&] { ++completions; });
    ASSERT_NE(m_view.animator(), nullptr);
    EXPECT_TRUE(m_view.scanView()->isVisible());
    // The content height less the bar's own height, so the bar ends with its lower edge on the
    // bottom edge.
    EXPECT_DOUBLE_EQ(m_view.scanDistance(), m_view.contentView()->height() - m_view.scanView()->height());

    ASSERT_TRUE(runMainQueueUntil([&] { return completions > 0; }));
    // Keeps the loop running past the first completion, so that a second one would be counted.
    runMainQueueFor(std::chrono::milliseconds(30));
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(m_view.pictureAlpha(), ScanningPictureView::restingAlpha, 1e-9);
    EXPECT_FALSE(m_view.scanView()->isVisible());
    EXPECT_EQ(m_view.scanTranslation(), 0);
    EXPECT_EQ(m_view.scanView()->y(), 0);
}

// The picture fades back at an even pace: halfway through the fade it is halfway between its two alphas.
TEST_F(ScanningPictureViewTest, TheFadeAfterAPassIsLinear)
{
    // At full length, so that the fade's moments are whole milliseconds apart.
    AnimationTiming::speedFactor = 1.0;
    m_view.setPictureAlpha(1);
    m_view.startScanning(0.05, {});
    // The bar hides when the travel ends, which marks the start of the fade.
    ASSERT_TRUE(runMainQueueUntil([&] { return !m_view.scanView()->isVisible(); }));
    QPropertyAnimation* fade = nullptr;
    for (auto* animation : m_view.pictureImageView()->findChildren<QPropertyAnimation*>(Qt::FindDirectChildrenOnly)) {
        if (animation->propertyName() == "opacity" && animation->state() == QAbstractAnimation::Running) {
            fade = animation;
        }
    }
    ASSERT_NE(fade, nullptr) << "the pass fades the picture back when the bar has hidden";
    // Paused, the fade moves only through setCurrentTime, so the clock cannot shift it between
    // setting and reading.
    fade->pause();
    EXPECT_EQ(fade->easingCurve().type(), QEasingCurve::Linear);
    EXPECT_EQ(fade->duration(), AnimationTiming::seconds(ScanningPictureView::fadeSeconds).count());
    for (const double share : {0.25, 0.5, 0.75}) {
        // At a share of 0.5 the expected alpha is the midpoint between 1 and the resting alpha; an
        // eased curve could match there, so the quarters are checked too.
        fade->setCurrentTime(static_cast<int>(std::lround(fade->duration() * share)));
        EXPECT_NEAR(m_view.pictureAlpha(), 1 - share * (1 - ScanningPictureView::restingAlpha), 0.05) << share;
    }
    fade->resume();
}

TEST_F(ScanningPictureViewTest, AStoppedPassNeverCompletesAndLeavesTheBarWhereItStopped)
{
    int completions = 0;
    m_view.startScanning(4, [&] { ++completions; });
    ASSERT_TRUE(runMainQueueUntil([&] { return m_view.scanTranslation() > 0; }));
    m_view.animator()->stop();
    const double stoppedAt = m_view.scanTranslation();
    // Longer than the 40 ms the whole travel would have taken, so a pass still running would show
    // itself.
    runMainQueueFor(std::chrono::milliseconds(100));
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(m_view.scanTranslation(), stoppedAt);
    EXPECT_TRUE(m_view.scanView()->isVisible());
}

// The generating screen may close at any moment of a pass; its view then goes without running the completion,
// which would reach into the view (and its owner) while they are being destroyed.
TEST_F(ScanningPictureViewTest, AViewDestroyedMidPassNeverRunsTheCompletion)
{
    // A phase of the pass, with the test that tells when a view has reached it.
    struct Moment {
        const char* name;
        std::function<bool(const ScanningPictureView&)> reached;
    };
    const Moment moments[] = {
        {"while the bar travels", [](const ScanningPictureView& view) { return view.scanTranslation() > 0; }},
        {"while the picture fades back",
         [](const ScanningPictureView& view) {
             // Both bounds are strict: at 1 the fade has not moved yet, and at the resting alpha
             // it is over and the completion may have run.
             return !view.scanView()->isVisible() && view.pictureAlpha() < 1 &&
                    view.pictureAlpha() > ScanningPictureView::restingAlpha;
         }},
    };
    // At full length, so the fade lasts long enough to be caught in the middle.
    AnimationTiming::speedFactor = 1.0;
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        // The parent frees the view if an ASSERT leaves the test early; otherwise it is deleted
        // below.
        auto* view = new ScanningPictureView(&m_view);
        view->resize(160, 200);
        view->show();
        view->setPictureAlpha(1);
        int completions = 0;
        view->startScanning(0.2, [&] { ++completions; });
        ASSERT_TRUE(runMainQueueUntil([&] { return moment.reached(*view); }));

        delete view;
        EXPECT_EQ(completions, 0);
        // Gives calls queued before the deletion a chance to arrive while the counter is still in
        // scope.
        runMainQueueFor(std::chrono::milliseconds(50));
        EXPECT_EQ(completions, 0);
    }

    // The owner raises the picture before a pass, and starts the pass from that fade's completion.
    auto* view = new ScanningPictureView(&m_view);
    int raises = 0;
    // Ten seconds at full length, so the deletion comes long before the fade could end by itself.
    Fade::animate(*view->pictureImageView(), 1, std::chrono::seconds(10), [&] { ++raises; });
    delete view;
    runMainQueueFor(std::chrono::milliseconds(50));
    EXPECT_EQ(raises, 0);
}

TEST(ScanningPictureViewLayoutTest, APassStartedBeforeLayoutTravelsThePlacedHeightAndFollowsAResize)
{
    ScanningPictureView view;
    view.startScanning(4, {});
    // Paused at once, so the position depends on setCurrentTime and not on how long layout takes.
    view.animator()->pause();
    view.resize(160, 200);
    view.show();
    QCoreApplication::processEvents();

    view.animator()->setCurrentTime(view.animator()->duration() * 3 / 4);
    EXPECT_NEAR(view.scanTranslation(), 0.75 * (200 - ScanningPictureView::scanBarHeight), 0.5);
    EXPECT_EQ(view.scanView()->y(), qRound(view.scanTranslation()));

    // The animation's time stays at three quarters, so 100 more pixels of height move the bar 75
    // further down.
    view.resize(160, 300);
    QCoreApplication::processEvents();
    EXPECT_NEAR(view.scanTranslation(), 0.75 * (300 - ScanningPictureView::scanBarHeight), 0.5);
    EXPECT_EQ(view.scanView()->y(), qRound(view.scanTranslation()));
}

} // namespace
} // namespace ScanningPictureViewTests
