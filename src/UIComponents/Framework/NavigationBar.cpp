/*
 * Paints a bar of fixed height from optional images: a background stretched over the whole widget,
 * then a shadow line on top of it along the bottom edge. Setters store an image and schedule a
 * repaint.
 */
#include "UIComponents/Framework/NavigationBar.h"

#include <QPainter>

NavigationBar::NavigationBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("navigationBar"));
    setFixedHeight(height);
}

std::optional<QImage> NavigationBar::backgroundImage(Metrics metrics) const
{
    return metrics == Metrics::compact ? m_compactImage : m_defaultImage;
}

void NavigationBar::setBackgroundImage(std::optional<QImage> image, Metrics metrics)
{
    (metrics == Metrics::compact ? m_compactImage : m_defaultImage) = std::move(image);
    update();
}

void NavigationBar::setShadowImage(std::optional<QImage> image)
{
    m_shadowImage = std::move(image);
    update();
}

void NavigationBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_defaultImage && !m_defaultImage->isNull()) {
        painter.drawImage(rect(), *m_defaultImage);
    }
    if (m_shadowImage && !m_shadowImage->isNull()) {
        const double lineHeight = m_shadowImage->height() / m_shadowImage->devicePixelRatio();
        painter.drawImage(QRectF(0, height - lineHeight, width(), lineHeight), *m_shadowImage);
    }
}
