/*
 * Draws a text button as a filled capsule, taking colours, font and measures from its
 * CapsuleButtonStyle. Pressing and releasing trigger a repaint, which asks the style for the
 * colour of the current state.
 */
#include "UIComponents/Styles/CapsuleButton.h"

#include <QPainter>
#include <QPainterPath>

CapsuleButton::CapsuleButton(const QString& text, CapsuleButtonStyle style, QWidget* parent)
    : QAbstractButton(parent)
    , m_style(style)
{
    setText(text);
    setFont(CapsuleButtonStyle::font());
    setMaximumWidth(CapsuleButtonStyle::maxWidth);
    // The button may widen up to its maximum, but its height stays at that of sizeHint().
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Pressing and releasing repaint at once, without an animation.
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
}

// Padding counts on both sides, 32 in all: a label 100 wide asks for 132, while one 300 wide would
// need 332 and is capped at 320.
QSize CapsuleButton::sizeHint() const
{
    const QSize label = fontMetrics().size(Qt::TextSingleLine, text());
    const int padding = 2 * CapsuleButtonStyle::padding;
    return QSize(std::min(label.width() + padding, CapsuleButtonStyle::maxWidth), label.height() + padding);
}

void CapsuleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    // Half the height as radius makes the ends semicircles when the button is at least as wide as
    // high.
    const double radius = bounds.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(bounds, radius, radius);
    // The clip also holds for the text, so a label too long is cut at the capsule's edge.
    painter.setClipPath(capsule);
    painter.fillPath(capsule, m_style.backgroundColor(isDown()));
    painter.setPen(m_style.foregroundColor());
    const int padding = CapsuleButtonStyle::padding;
    painter.drawText(rect().adjusted(padding, padding, -padding, -padding), Qt::AlignCenter | Qt::TextSingleLine,
                     text());
}
