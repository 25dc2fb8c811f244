/*
 * Measures and paints a one-line capsule holding text, a logo and more text. Both the widget and
 * the share card draw it through the static paintBadge(), the widget with its stored measures and
 * the card with the enlarged set. The size is built up from the localized texts and their fonts,
 * so it changes with the language. badgeSize() and paintBadge() rest on the same content
 * measurement, which lets a caller reserve the space before painting.
 */
#include "Scenes/Sharing/ShareCard/WatermarkView.h"

#include "Extensions/UIKit/AppImage.h"
#include "Platform/Foundation/Localization.h"
#include "UIComponents/Style/AppFont.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <cmath>

namespace {

// Texts and fonts travel together so that measuring and drawing work from the same pair.
struct BadgeText {
    QString madeWith;
    QString product;
    QFont madeWithFont;
    QFont productFont;
};

BadgeText badgeText(const WatermarkView::Sizes& sizes)
{
    return {localized(QStringLiteral("Made with")), localized(QStringLiteral("Corvel")),
            AppFont::named(QStringLiteral("Fredoka-Medium"), sizes.madeWithPoints),
            AppFont::named(QStringLiteral("Fredoka-SemiBold"), sizes.productPoints)};
}

QSizeF contentSize(const WatermarkView::Sizes& sizes, const BadgeText& text)
{
    const QFontMetricsF madeWith(text.madeWithFont);
    const QFontMetricsF product(text.productFont);
    // The two gaps and the logo add a fixed part to the text widths: 8 + 11 + 8 = 27 for the
    // standard measures, 8 + 44 + 8 = 60 for the card's.
    const double width = madeWith.horizontalAdvance(text.madeWith) + WatermarkView::spacing + sizes.logo.width() +
                         WatermarkView::spacing + product.horizontalAdvance(text.product);
    // The tallest of the three sets the height, and the others are centred against it when
    // painted.
    const double height = std::max({madeWith.height(), product.height(), sizes.logo.height()});
    return {width, height};
}

} // namespace

WatermarkView::WatermarkView(QWidget* parent)
    : WatermarkView(Sizes::standard(), parent)
{
}

WatermarkView::WatermarkView(Sizes sizes, QWidget* parent)
    : QWidget(parent)
    , m_sizes(sizes)
{
    // Layouts then keep the widget at its size hint, so no empty area grows around the capsule.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSizeF WatermarkView::badgeSize(const Sizes& sizes)
{
    const QSizeF content = contentSize(sizes, badgeText(sizes));
    // Padding counts on both sides: the standard measures add 16 to the width and 6 to the height,
    // the card's add 64 and 22.
    return {content.width() + 2 * sizes.horizontalPadding, content.height() + 2 * sizes.verticalPadding};
}

void WatermarkView::paintBadge(QPainter& painter, const QPointF& origin, const Sizes& sizes)
{
    const BadgeText text = badgeText(sizes);
    const QSizeF content = contentSize(sizes, text);
    // This must stay the same sum as in badgeSize(), since ShareCardView::frames() centres the
    // badge by that size.
    const QRectF capsule(
        origin, QSizeF(content.width() + 2 * sizes.horizontalPadding, content.height() + 2 * sizes.verticalPadding));

    // The pen, fonts, clip and render hint set below must not leak into the caller's painter,
    // which the share card goes on using.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // A radius of half the height turns both ends into half circles.
    shape.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.fillPath(shape, QColor::fromRgbF(0, 0, 0, 0.8f));
    painter.setClipPath(shape);

    // Everything is centred on this line, while x moves right past each element and the gap after
    // it.
    const double middle = capsule.center().y();
    double x = capsule.left() + sizes.horizontalPadding;
    painter.setPen(Qt::white);

    const QFontMetricsF madeWithMetrics(text.madeWithFont);
    painter.setFont(text.madeWithFont);
    painter.drawText(QRectF(x, middle - madeWithMetrics.height() / 2, madeWithMetrics.horizontalAdvance(text.madeWith),
                            madeWithMetrics.height()),
                     Qt::AlignCenter | Qt::TextSingleLine, text.madeWith);
    x += madeWithMetrics.horizontalAdvance(text.madeWith) + spacing;

    // The logo is stretched to its frame, in its own colours.
    const QImage logo = AppImages::uiImage(AppImage::logo).image.bitmap();
    const QRectF logoFrame(QPointF(x, middle - sizes.logo.height() / 2), sizes.logo);
    if (!logo.isNull()) {
        painter.drawImage(logoFrame, logo);
    }
    // The position advances even when the logo is missing, so the product name stays where the
    // measured width expects it.
    x += sizes.logo.width() + spacing;

    const QFontMetricsF productMetrics(text.productFont);
    painter.setFont(text.productFont);
    painter.drawText(QRectF(x, middle - productMetrics.height() / 2, productMetrics.horizontalAdvance(text.product),
                            productMetrics.height()),
                     Qt::AlignCenter | Qt::TextSingleLine, text.product);
    painter.restore();
}

QSize WatermarkView::sizeHint() const
{
    const QSizeF size = badgeSize(m_sizes);
    // Rounded up, since a widget has whole sizes and rounding 120.3 down to 120 would cut the
    // capsule's edge.
    return {static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height()))};
}

void WatermarkView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBadge(painter, QPointF(0, 0), m_sizes);
}
