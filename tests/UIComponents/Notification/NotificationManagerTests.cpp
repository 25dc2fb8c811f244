#include "Extensions/CALayer.h"
#include "TestSupport.h"
#include "UIComponents/Framework/AnimationTiming.h"
#include "UIComponents/Framework/Fade.h"
#include "UIComponents/Notification/NotificationManager.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

namespace NotificationManagerTests {
namespace {

// Exposes the presenter's own steps.
class StepwiseNotificationManager final : public NotificationManager {
public:
    using NotificationManager::hide;
};

class NotificationManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        AnimationTiming::speedFactor = 0.01;
        container.resize(390, 844);
        container.show();
    }
    void TearDown() override { AnimationTiming::speedFactor = 1.0; }

    static NotificationViewUI banner(const QString& title, const std::optional<QString>& subtitle,
                                     NotificationViewAnimationStyle style = NotificationViewAnimationStyle::fade)
    {
        NotificationViewUI description;
        description.title = title;
        description.subtitle = subtitle;
        description.visibleDuration = 2.0;
        description.animationStyle = style;
        return description;
    }

    QWidget container;
    StepwiseNotificationManager manager;
};

TEST_F(NotificationManagerTest, HeightFollowsTheSubtitle)
{
    manager.show(banner("One line", std::nullopt), &container);
    NotificationView* oneLine = manager.notificationViews().front();
    EXPECT_EQ(oneLine->height(), 40);
    EXPECT_TRUE(oneLine->subtitleLabel()->isHidden());
    EXPECT_EQ(oneLine->titleLabel()->textFormat(), Qt::PlainText);

    manager.show(banner("Two", QStringLiteral("lines")), &container);
    NotificationView* twoLines = manager.notificationViews().front();
    EXPECT_EQ(twoLines->height(), 68);
    EXPECT_FALSE(twoLines->subtitleLabel()->isHidden());
    EXPECT_EQ(twoLines->subtitleLabel()->text(), "lines");
}

TEST_F(NotificationManagerTest, NewerBannerReplacesTheOlderOnceItHasComeIn)
{
    manager.show(banner("first", std::nullopt), &container);
    ASSERT_TRUE(runMainQueueUntil([&] { return manager.isHidePending(); }));
    QPointer<NotificationView> first = manager.notificationViews().front();

    // Shown long enough that its own hide is still pending when the first has gone on a busy machine.
    NotificationViewUI newer = banner("second", std::nullopt, NotificationViewAnimationStyle::translation);
    newer.visibleDuration = 100.0;
    manager.show(newer, &container);
    EXPECT_FALSE(manager.isHidePending()) << "the first banner's hide is cancelled";
    ASSERT_EQ(manager.notificationViews().size(), 2u);
    NotificationView* second = manager.notificationViews().front();
    EXPECT_LT(second->geometry().bottom(), 0) << "a sliding banner starts above the top edge";

    ASSERT_TRUE(runMainQueueUntil([&] { return first.isNull(); }));
    EXPECT_EQ(manager.notificationViews(), std::vector<NotificationView*>{second});
    EXPECT_EQ(second->y(), NotificationManager::topMargin);
    EXPECT_TRUE(manager.isHidePending());

    ASSERT_TRUE(runMainQueueUntil([&] { return manager.notificationViews().empty(); }));
}

TEST_F(NotificationManagerTest, ASecondBannerWhileTheFirstStillComesInReplacesIt)
{
    // A double tap shows two banners less than one appearance apart: the first one's appearance ends, and
    // is destroyed, while the second is still coming in, and only then is the first removed.
    AnimationTiming::speedFactor = 0.1;
    const auto appearance = AnimationTiming::seconds(NotificationManager::animationSeconds);
    for (const auto gap : {std::chrono::milliseconds(0), appearance / 3, appearance * 9 / 10}) {
        SCOPED_TRACE(gap.count());
        manager.show(banner("first", std::nullopt), &container);
        QPointer<NotificationView> first = manager.notificationViews().front();
        runMainQueueFor(gap);
        // Shown for ten seconds, so a slow run still sees it in and waiting for its hide.
        NotificationViewUI lasting = banner("second", std::nullopt, NotificationViewAnimationStyle::translation);
        lasting.visibleDuration = 10.0;
        manager.show(lasting, &container);
        QPointer<NotificationView> second = manager.notificationViews().front();

        ASSERT_TRUE(runMainQueueUntil(
            [&] { return first.isNull() && second && Fade::opacity(*second) == 1.0 && manager.isHidePending(); }));
        EXPECT_EQ(manager.notificationViews(), std::vector<NotificationView*>{second.data()});
        ASSERT_TRUE(runMainQueueUntil([&] { return manager.notificationViews().empty() && second.isNull(); }));
    }
}

TEST_F(NotificationManagerTest, HideFindsNothingWhenTheScreenRemovedItsBanners)
{
    manager.hide(true);
    manager.hide(false);
    manager.show(banner("gone", std::nullopt), &container);
    qDeleteAll(container.findChildren<NotificationView*>());
    EXPECT_TRUE(manager.notificationViews().empty());
    manager.hide(true);
    runMainQueueFor(std::chrono::milliseconds(30));
    EXPECT_FALSE(manager.isHidePending());
}

// The window closing, or the screen going, while a banner fades out: the fade goes with the banner, and its
// end does not reach the manager from a banner half destroyed.
TEST_F(NotificationManagerTest, ABannerGoingWithItsScreenWhileItFadesOutIsLeftAlone)
{
    manager.show(banner("going", std::nullopt), &container);
    const QPointer<NotificationView> going = manager.notificationViews().front();
    ASSERT_TRUE(runMainQueueUntil([&] { return Fade::opacity(*going) >= 1.0; }));
    AnimationTiming::speedFactor = 1.0;
    manager.hide(true);
    runMainQueueFor(std::chrono::milliseconds(20));
    ASSERT_GT(Fade::opacity(*going), 0.0);

    delete going.data();
    EXPECT_TRUE(manager.notificationViews().empty());
    runMainQueueFor(std::chrono::milliseconds(30));
    EXPECT_FALSE(manager.isHidePending());
}

TEST_F(NotificationManagerTest, ABannerInTheWindowShowsItsTextForItsWholeLifeThenFadesWithItsShadow)
{
    // Half speed still leaves the 150 ms fade long enough to be seen between two turns of a busy main queue.
    AnimationTiming::speedFactor = 0.5;
    const QString title = QString::fromUtf8("\U0001F49E ") + "Ada Lovelace";
    QElapsedTimer sinceShow;
    sinceShow.start();
    manager.show(banner(title, std::nullopt, NotificationViewAnimationStyle::translation), &container);
    QPointer<NotificationView> shown = manager.notificationViews().front();

    // In the 390-point window: a margin of 0.045 of its width on each side.
    const int margin = qRound(NotificationManager::sideMarginShare * 390);
    EXPECT_EQ(shown->titleLabel()->text(), title);
    ASSERT_TRUE(runMainQueueUntil([&] { return manager.isHidePending(); }));
    EXPECT_EQ(shown->geometry(), QRect(margin, NotificationManager::topMargin, 390 - 2 * margin, 40));

    // Come in, the card is painted with its text: dark glyphs on the white card.
    const QImage painted = container.grab(shown->geometry()).toImage();
    int dark = 0;
    int white = 0;
    int coloured = 0;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            const QColor pixel = painted.pixelColor(x, y);
            dark += pixel.lightness() < 90 ? 1 : 0;
            white += pixel.lightness() > 245 ? 1 : 0;
            coloured += pixel.hslSaturation() > 128 && pixel.lightness() > 60 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 30) << "the title is drawn";
    EXPECT_GT(coloured, 30) << "the revolving hearts are drawn in their colours, with the symbol font the app brings";
    EXPECT_GT(white, painted.width() * painted.height() / 2) << "on the white card";

    // It stays whole for its visible duration: the fade-out starts 0.3 + 2 seconds after the show.
    ASSERT_TRUE(runMainQueueUntil([&] { return !shown || Fade::opacity(*shown) < 1.0; }));
    const auto fadeStartedMs = static_cast<double>(sinceShow.elapsed());
    ASSERT_TRUE(shown);
    EXPECT_GE(fadeStartedMs, 0.95 * 2300 * AnimationTiming::speedFactor);
    EXPECT_LT(fadeStartedMs, 2300 * AnimationTiming::speedFactor + 500);
    EXPECT_EQ(CALayer::shadow(*shown).radius, CALayer::cardShadow().radius) << "the shadow fades with the banner";
    ASSERT_TRUE(runMainQueueUntil([&] { return shown.isNull(); }));
}

} // namespace
} // namespace NotificationManagerTests
