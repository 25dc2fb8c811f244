/*
 * Paints the share card in one pass from three base64 pictures. frames() works out where
 * everything lies from the constants, the title font and the badge's measured size, and
 * paintEvent() decodes the pictures and draws into those frames from back to front. The pictures
 * go through one helper that scales them past their frame and another that clips the excess. The
 * geometry does not depend on the pictures, so a picture that fails to decode leaves its place
 * empty without moving the rest.
 */
#include "Scenes/Sharing/ShareCard/ShareCardView.h"

#include "Extensions/UIKit/AppImage.h"
#include "Extensions/UIKit/UIColor.h"
#include "Extensions/UIKit/UIImageDecoding.h"
#include "Platform/Foundation/Image.h"
#include "Platform/Foundation/Localization.h"
#include "Scenes/Sharing/ShareCard/WatermarkView.h"
#include "UIComponents/Style/AppFont.h"
#include "UIComponents/Style/AppStyle.h"
#include "UIComponents/Styles/LinearGradient.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor cardBackground = AppStyle::nightBackground();
const QColor parentRing = QColor::fromRgbF(0, 0, 0, 0.15f);
// The card sets no colour for the title and the hearts: they take the dark appearance's foreground.
const QColor foreground = Qt::white;

QFont titleFont()
{
    return AppFont::named(QStringLiteral("Fredoka-SemiBold"), ShareCardView::titlePoints);
}

// Scaled to fill the frame, aspect kept; the top stays, the sides lose equal parts.
void drawFillingTop(QPainter& painter, const QImage& picture, const QRectF& frame)
{
    // A null picture has zero width and height, which the scale below would divide by.
    if (picture.isNull()) {
        return;
    }
    // The larger ratio wins, so both sides are covered. A 600 x 400 picture in a 230 x 230 frame
    // scales by 0.575 to 345 x 230 and starts 57.5 to the left of the frame; a 400 x 600 one
    // becomes 230 x 345 and runs over at the bottom. The caller's clip cuts off that excess.
    const double scale = std::max(frame.width() / picture.width(), frame.height() / picture.height());
    const QSizeF scaled(picture.width() * scale, picture.height() * scale);
    const QRectF target(frame.left() + (frame.width() - scaled.width()) / 2, frame.top(), scaled.width(),
                        scaled.height());
    painter.drawImage(target, picture);
}

// The save and restore pair confines the clip to this one drawing; otherwise each later element
// would be cut to the shapes before it.
void drawClipped(QPainter& painter, const QPainterPath& shape, const std::function<void()>& draw)
{
    painter.save();
    painter.setClipPath(shape, Qt::IntersectClip);
    draw();
    painter.restore();
}

QPainterPath circle(const QRectF& frame)
{
    QPainterPath path;
    path.addEllipse(frame);
    return path;
}

// The ring is a full translucent disc with the photo laid on top. The inset is (270 - 230) / 2 =
// 20, so a band 20 points wide stays visible around the photo, and the whole disc shows when there
// is no photo.
void drawParent(QPainter& painter, const QImage& picture, const QRectF& ring)
{
    painter.fillPath(circle(ring), parentRing);
    const double inset = (ShareCardView::parentRingSide - ShareCardView::parentPhotoSide) / 2;
    const QRectF photo = ring.adjusted(inset, inset, -inset, -inset);
    drawClipped(painter, circle(photo), [&] { drawFillingTop(painter, picture, photo); });
}

} // namespace

ShareCardView::ShareCardView(QString generatedBase64Image, QString firstParentBase64Image,
                             QString secondParentBase64Image, QWidget* parent)
    : QWidget(parent)
    , m_generatedBase64Image(std::move(generatedBase64Image))
    , m_firstParentBase64Image(std::move(firstParentBase64Image))
    , m_secondParentBase64Image(std::move(secondParentBase64Image))
{
    // The capture sizes a view from its hint and minimum size; fixing the size makes both agree
    // with the frames.
    setFixedSize(cardSize);
}

// The column sits in the vertical middle: title, baby, then the parents block drawn 150 points higher
// (over the baby's lower part) with the badge tucked 50 points under the rings.
ShareCardView::Frames ShareCardView::frames()
{
    const double width = cardSize.width();
    // The title and badge heights come from font metrics, so the column's height varies with the
    // fonts and the rest is constant.
    const double titleHeight = QFontMetricsF(titleFont()).height();
    const QSizeF badge = WatermarkView::badgeSize(WatermarkView::Sizes::card());
    // The rings add 270, the gap 8 and the badge its height less the 50 it is tucked under: 228
    // plus the badge's height.
    const double parentsBlockHeight = parentRingSide + stackSpacing + badge.height() - badgeTuckUnderParents;
    // With the constants this is the title's height plus the badge's height plus 1061. The overlap
    // is taken off here because it shortens the column; the same 150 must be taken off parentsTop
    // below, or the column would no longer be centred.
    const double columnHeight =
        titleHeight + stackSpacing + babySide + stackSpacing + parentsBlockHeight - parentsOverlapOnBaby;
    const double top = (cardSize.height() - columnHeight) / 2;

    Frames frames;
    frames.title = QRectF(0, top, width, titleHeight);
    frames.baby = QRectF((width - babySide) / 2, frames.title.bottom() + stackSpacing, babySide, babySide);
    // QRectF::bottom() is exactly top plus height, so the rings start 142 points above the baby's
    // lower edge: the 150 overlap less the 8 gap.
    const double parentsTop = frames.baby.bottom() + stackSpacing - parentsOverlapOnBaby;
    // The row is 2 * 270 + 8 - 60 = 488 wide and starts at 296. The second ring starts at 514
    // while the first ends at 566, so they share 52 points centred on x = 540, where the hearts
    // go.
    const double rowWidth = 2 * parentRingSide + stackSpacing - parentsOverlap;
    const double rowLeft = (width - rowWidth) / 2;
    frames.firstParent = QRectF(rowLeft, parentsTop, parentRingSide, parentRingSide);
    frames.secondParent =
        QRectF(rowLeft + parentRingSide + stackSpacing - parentsOverlap, parentsTop, parentRingSide, parentRingSide);
    frames.hearts = QRectF(width / 2 - heartsBadgeSide / 2, parentsTop + (parentRingSide - heartsBadgeSide) / 2,
                           heartsBadgeSide, heartsBadgeSide);
    // The badge starts 228 points below the rings' top, so its upper 42 points lie within the
    // rings' height.
    frames.badge =
        QRectF(QPointF((width - badge.width()) / 2, parentsTop + parentRingSide + stackSpacing - badgeTuckUnderParents),
               badge);
    return frames;
}

// Later drawing covers earlier drawing, so the order of the calls is the stacking order:
// background, title, baby, badge, rings, hearts.
void ShareCardView::paintEvent(QPaintEvent*)
{
    // Decoded at every build of the content and never cached: the card is drawn once per share.
    const QImage baby = UIImage::uprightFromBase64(m_generatedBase64Image).bitmap();
    const QImage firstParent = UIImage::uprightFromBase64(m_firstParentBase64Image).bitmap();
    const QImage secondParent = UIImage::uprightFromBase64(m_secondParentBase64Image).bitmap();
    const Frames layout = frames();

    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF card(QPointF(0, 0), QSizeF(cardSize));
    painter.fillRect(card, cardBackground);
    // The gradient goes over the flat colour, which shows wherever the gradient is not opaque.
    painter.fillRect(card, LinearGradient::style(GradientStyle::background));

    painter.setPen(foreground);
    painter.setFont(titleFont());
    painter.drawText(layout.title, Qt::AlignCenter | Qt::TextSingleLine, localized(QStringLiteral("Our future baby")));

    QPainterPath babyShape;
    babyShape.addRoundedRect(layout.baby, babyCornerRadius, babyCornerRadius);
    drawClipped(painter, babyShape, [&] { drawFillingTop(painter, baby, layout.baby); });

    // The badge lies under the rings, the hearts over them.
    WatermarkView::paintBadge(painter, layout.badge.topLeft(), WatermarkView::Sizes::card());
    drawParent(painter, firstParent, layout.firstParent);
    // Drawn after the first parent, so the second ring lies on top where the two overlap.
    drawParent(painter, secondParent, layout.secondParent);

    painter.fillPath(circle(layout.hearts), UIColor::pink());
    const QImage hearts = AssetCatalog::templateImage(AppImages::uiImage(AppImage::hearts)).image.bitmap();
    // Without the asset the plain pink disc remains. With it, the 65-point image is centred in the
    // 100-point disc, leaving 17.5 points on each side.
    if (!hearts.isNull()) {
        const QImage tinted = AppStyle::tinted(hearts, foreground);
        const QRectF heartsImage(layout.hearts.center() - QPointF(heartsImageSide / 2, heartsImageSide / 2),
                                 QSizeF(heartsImageSide, heartsImageSide));
        painter.drawImage(heartsImage, tinted);
    }
}
