/*
 * Keeps the state of one parent option card and paints it with a painter the caller provides, as
 * it is a plain `QObject` and no widget. `configure`, `prepareForReuse` and the highlight methods
 * change that state and emit `changed`, the signal that the card needs painting again. `paint`
 * only reads the state. The highlight's strength comes from an animation that writes
 * `m_highlightAlpha` at each step.
 */
#include "Scenes/ChooseParents/ChooseParentCollectionViewCell.h"

#include "Extensions/UIKit/UIColor.h"
#include "Platform/Foundation/Localization.h"

#include <QPainter>
#include <QPainterPath>

namespace {
const QColor cardColor(255, 255, 255, 30);
// The strip for the title at the foot of the card: a 200 x 228 card leaves 200 x 200 for the
// picture.
constexpr double labelHeight = 28;
constexpr double infoButtonSide = 28;
} // namespace

ChooseParentCollectionViewCell::ChooseParentCollectionViewCell(QObject* parent)
    : QObject(parent)
{
    m_highlightFade.setDuration(highlightFadeMs);
    connect(&m_highlightFade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_highlightAlpha = value.toDouble();
        emit changed();
    });
}

void ChooseParentCollectionViewCell::configure(const ParentOptionsUI::ParentOption& option,
                                               ShownParentPictures& pictures, QSize pixels)
{
    m_option = option;
    m_optionLabelText = localized(ParentOptionsUI::title(option.type));
    // An option without a picture and one for which `pictures` returns a null image end up the
    // same: as a card with the placeholder.
    const Image picture(option.picture ? pictures.upright(*option.picture, pixels) : QImage());
    if (!picture.isNull()) {
        m_optionImage = picture;
        m_placeholderVisible = false;
        // Shown only when there is a licence text to read; an empty one counts as none.
        m_infoButtonVisible = option.license.has_value() && !option.license->isEmpty();
    } else {
        // The info button keeps its state: only a shown picture decides it.
        m_placeholderVisible = true;
        m_optionImage = Image();
    }
    emit changed();
}

void ChooseParentCollectionViewCell::prepareForReuse()
{
    m_option.reset();
    m_optionLabelText.clear();
    m_placeholderVisible = false;
    m_optionImage = Image();
    // Needed because `configure` leaves this flag alone for an option without a picture, so the
    // previous option's button would otherwise remain.
    m_infoButtonVisible = false;
    emit changed();
}

void ChooseParentCollectionViewCell::setHighlighted(bool highlighted)
{
    // A card already highlighted is left alone, so repeated calls do not restart the fade.
    if (highlighted && !m_highlightHidden) {
        return;
    }
    m_highlightHidden = !highlighted;
    animateHighlightAlpha(highlighted ? 1.0 : 0.0);
}

void ChooseParentCollectionViewCell::clearHighlight()
{
    m_highlightHidden = true;
    animateHighlightAlpha(0.0);
}

void ChooseParentCollectionViewCell::animateHighlightAlpha(double to)
{
    m_highlightFade.stop();
    // Starts from the present strength, so a fade turned round halfway does not jump: interrupted
    // at 0.4, it goes on from 0.4 to the new end.
    m_highlightFade.setStartValue(m_highlightAlpha);
    m_highlightFade.setEndValue(to);
    m_highlightFade.start();
    emit changed();
}

QRectF ChooseParentCollectionViewCell::infoButtonRect(const QRectF& rect)
{
    // Eight units in from the top right corner: on a card 200 wide at the origin the button spans
    // 164 to 192 across and 8 to 36 down.
    return QRectF(rect.right() - infoButtonSide - 8, rect.top() + 8, infoButtonSide, infoButtonSide);
}

void ChooseParentCollectionViewCell::paint(QPainter& painter, const QRectF& rect) const
{
    const QRectF pictureRect = rect.adjusted(0, 0, 0, -labelHeight);
    QPainterPath rounded;
    rounded.addRoundedRect(pictureRect, 20, 20);
    // Painted under the picture, so it is what fills the card while there is none.
    painter.fillPath(rounded, cardColor);
    if (!m_optionImage.isNull()) {
        painter.save();
        // Cuts the picture to the rounded corners. The `restore` below lifts the clip again, or it
        // would also cut the highlight's outline and the title.
        painter.setClipPath(rounded);
        const QImage bitmap = m_optionImage.uprightBitmap();
        // Scaled to cover the area and centred: a 400 x 300 bitmap on 200 x 200 becomes about 267
        // x 200, and the clip hides some 33 on each side.
        const QSizeF filled = QSizeF(bitmap.size()).scaled(pictureRect.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(pictureRect.center() - QPointF(filled.width() / 2, filled.height() / 2), filled),
                          bitmap);
        painter.restore();
    }
    if (m_placeholderVisible) {
        painter.setPen(Qt::white);
        painter.drawText(pictureRect, Qt::AlignCenter, QStringLiteral("+"));
    }
    if (!m_highlightHidden) {
        painter.save();
        // Multiplied with the painter's own opacity, so a card painted half transparent keeps its
        // highlight in proportion.
        painter.setOpacity(painter.opacity() * m_highlightAlpha);
        painter.setPen(QPen(UIColor::pink(), 4));
        painter.drawPath(rounded);
        painter.restore();
    }
    if (m_infoButtonVisible) {
        const QRectF info = infoButtonRect(rect);
        painter.setBrush(QColor(0, 0, 0, 120));
        painter.setPen(Qt::white);
        painter.drawEllipse(info);
        painter.drawText(info, Qt::AlignCenter, QStringLiteral("i"));
    }
    painter.setPen(Qt::white);
    // Placed below the picture area in the strip `labelHeight` reserved, so it does not cover the
    // picture.
    painter.drawText(QRectF(rect.left(), pictureRect.bottom(), rect.width(), labelHeight), Qt::AlignCenter,
                     m_optionLabelText);
}
