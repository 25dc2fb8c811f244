/*
 * Draws a plain badge and keeps a fixed height for the share row. The widget's paintEvent goes
 * through the static paint, so a badge drawn with another painter looks the same.
 */
#include "Scenes/Results/ResultSeams.h"

#include "UIComponents/Style/AppFont.h"

#include <QPainter>
#include <QPainterPath>

WatermarkBadgeSeam::WatermarkBadgeSeam(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(badgeSize);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void WatermarkBadgeSeam::paint(QPainter& painter, const QPointF& topRight)
{
    // A topRight of (110, 0) puts the 110 x 30 area at (0, 0).
    const QRectF area(topRight - QPointF(badgeSize.width(), 0), QSizeF(badgeSize));
    // The painter is the caller's, so its hint, pen and font are put back afterwards.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
    painter.fillPath(capsule, QColor(0, 0, 0, 128));
    painter.setPen(Qt::white);
    painter.setFont(AppFont::named(QStringLiteral("Fredoka-Medium"), 14));
    painter.drawText(area, Qt::AlignCenter, QStringLiteral("Made with"));
    painter.restore();
}

void WatermarkBadgeSeam::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QPointF(width(), 0));
}

ShareRowSeam::ShareRowSeam(SocialManager& socialManager, QWidget* parent)
    : QWidget(parent)
    , m_socialManager(socialManager)
{
    setFixedHeight(60);
}
