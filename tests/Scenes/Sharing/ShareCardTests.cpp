/*
 * Renders the share card off screen and checks the bitmap by its size, its frame arithmetic and
 * sampled pixels. Two-coloured pictures are turned into Base64 text and handed to a card view,
 * which the capturing model draws on a later turn of the main queue; render() hides that wait.
 * Sample points are computed from the card's own frames, so they move along with the layout.
 */
#include "Scenes/Sharing/ShareCard/ImageCapturingViewModel.h"
#include "Scenes/Sharing/ShareCard/ShareCardView.h"
#include "Scenes/Sharing/ShareCard/WatermarkView.h"

#include "TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace ShareCardTests {
namespace {

QString base64Png(const QImage& picture)
{
    return QString::fromLatin1(encodedPicture(picture, "PNG").toBase64());
}

// Red on top, blue below: which part of the picture a frame keeps shows in its colours.
QImage halves(QSize size, Qt::Orientation split)
{
    // The orientation is the direction in which the halves follow each other: Vertical puts red on
    // top, Horizontal puts it on the left.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QRect first = split == Qt::Vertical ? QRect(0, 0, size.width(), size.height() / 2)
                                              : QRect(0, 0, size.width() / 2, size.height());
    // QRect's bottom and right are the last row and column inside, hence the inclusive limits. A
    // height of 400 paints rows 0 to 199.
    for (int y = first.top(); y <= first.bottom(); ++y) {
        for (int x = first.left(); x <= first.right(); ++x) {
            picture.setPixelColor(x, y, Qt::red);
        }
    }
    return picture;
}

// The spy is attached before rendering starts, so a signal sent during the call would be caught.
// If the wait runs out, the test fails there and gets a null image instead of reading an empty
// optional.
QImage render(const QString& baby, const QString& first, const QString& second)
{
    ImageCapturingViewModel capture;
    QSignalSpy published(&capture, &ImageCapturingViewModel::imageChanged);
    capture.render(std::make_unique<ShareCardView>(baby, first, second));
    EXPECT_TRUE(published.isEmpty()) << "rendered on a later turn of the main queue";
    EXPECT_TRUE(runMainQueueUntil([&] { return capture.image().has_value(); }));
    return capture.image().value_or(QImage());
}

TEST(ShareCardTest, RendersOneOpaqueBitmapOfTheFixedCardSize)
{
    const QImage card = render(base64Png(halves({300, 300}, Qt::Vertical)), "", "");

    EXPECT_EQ(card.size(), ShareCardView::cardSize);
    EXPECT_FALSE(card.hasAlphaChannel());
}

// Neighbours are placed one stack spacing apart and then pulled back by a fixed overlap. Were the
// spacing 10, the parents would start 140 above the baby's lower edge and the badge 40 above
// theirs.
TEST(ShareCardTest, ElementsOverlapByFixedAmounts)
{
    const auto frames = ShareCardView::frames();

    EXPECT_EQ(frames.baby.size(), QSizeF(967, 967));
    EXPECT_DOUBLE_EQ(frames.firstParent.top(), frames.baby.bottom() + ShareCardView::stackSpacing - 150);
    EXPECT_DOUBLE_EQ(frames.badge.top(), frames.firstParent.bottom() + ShareCardView::stackSpacing - 50);
    EXPECT_DOUBLE_EQ(frames.firstParent.right() - frames.secondParent.left(), 60 - ShareCardView::stackSpacing);
    EXPECT_DOUBLE_EQ(frames.hearts.center().x(), ShareCardView::cardSize.width() / 2.0);
    EXPECT_DOUBLE_EQ(frames.title.top() + (frames.badge.bottom() - frames.title.top()) / 2,
                     ShareCardView::cardSize.height() / 2.0)
        << "the column sits in the vertical middle";
    EXPECT_EQ(frames.badge.size(), WatermarkView::badgeSize(WatermarkView::Sizes::card()));
}

TEST(ShareCardTest, PicturesFillTheirFramesKeepingTheTopOrTheCentre)
{
    const auto frames = ShareCardView::frames();
    // The parents cover the lowest part of the baby's frame, so the sample sits 20 points above
    // them to hit the baby's picture.
    const QPoint nearBabyBottom(static_cast<int>(frames.baby.center().x()),
                                static_cast<int>(frames.baby.bottom() - ShareCardView::parentsOverlapOnBaby - 20));
    const QPoint nearBabyLeft(static_cast<int>(frames.baby.left() + 20), static_cast<int>(frames.baby.top() + 200));

    // Taller than wide: only its top (red) half shows.
    const QImage tall = render(base64Png(halves({100, 400}, Qt::Vertical)), "", "");
    // Filling 967 x 967 scales 100 x 400 to 967 x 3868. The visible top 967 rows lie within the
    // red half, which is 1934 high.
    EXPECT_EQ(tall.pixelColor(nearBabyBottom), QColor(Qt::red));

    // Wider than tall: the sides are cut equally, so both halves still meet in the middle.
    const QImage wide = render(base64Png(halves({400, 100}, Qt::Horizontal)), "", "");
    // Here the picture becomes 3868 x 967 and its middle is kept, so the colours meet at the
    // centre. The two samples lie 20 points inside the left and right edges.
    EXPECT_EQ(wide.pixelColor(nearBabyLeft), QColor(Qt::red));
    EXPECT_EQ(wide.pixelColor(nearBabyLeft + QPoint(static_cast<int>(frames.baby.width()) - 40, 0)), QColor(Qt::blue));
}

TEST(ShareCardTest, BadTextsGiveEmptyPicturesWithoutChangingTheLayout)
{
    const QString valid = base64Png(halves({10, 10}, Qt::Vertical));
    // Qt's default Base64 decoding skips characters it does not know, which would let a line break
    // or a stray star through. Equality with the card of empty texts shows that such texts are
    // refused as a whole.
    EXPECT_EQ(render(valid.left(8) + "\n" + valid.mid(8), "data:image/png;base64," + valid, valid + "*"),
              render("", "", ""));

    const QImage empty = render("", "%%", "");
    const QImage background = render("", "", "");
    EXPECT_EQ(empty, background);
    EXPECT_EQ(empty.size(), ShareCardView::cardSize);
}

} // namespace
} // namespace ShareCardTests
