/*
 * Draws a picture scaled, centred and clipped to the layer's rounded shape, then the border over
 * it. Setters store a value and schedule a repaint; tinting and scaling are worked out afresh
 * while painting.
 */
#include "UIComponents/Designable/QvImageView.h"

#include "UIComponents/Style/AppStyle.h"

#include <QPainter>
#include <QResizeEvent>

QvImageView::QvImageView(QWidget* parent)
    : LayeredView(parent)
{
}

void QvImageView::setImage(AssetImage image)
{
    m_image = std::move(image);
    update();
}

void QvImageView::setTintColor(const QColor& color)
{
    m_tintColor = color;
    update();
}

void QvImageView::setAspectFit(bool fit)
{
    m_aspectFit = fit;
    update();
}

QImage QvImageView::renderedImage() const
{
    QImage picture = m_image.image.uprightBitmap();
    if (picture.isNull() || m_image.renderingMode != ImageRenderingMode::alwaysTemplate) {
        return picture;
    }
    return AppStyle::tinted(picture, m_tintColor);
}

void QvImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QImage picture = renderedImage();
    if (!picture.isNull()) {
        painter.save();
        painter.setClipPath(m_layer.shape(rect()));
        // For a 200x100 picture in a 100x100 view, filling gives 200x100 with 50 cut off on either
        // side; fitting gives 100x50.
        QSizeF drawn =
            QSizeF(picture.size()).scaled(size(), m_aspectFit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
        QRectF target(QPointF(), drawn);
        target.moveCenter(QRectF(rect()).center());
        painter.drawImage(target, picture);
        painter.restore();
    }
    // Drawn after the restore, so the picture's clip does not cut the border.
    m_layer.paintBorder(painter, rect());
}

void RoundedImageView::resizeEvent(QResizeEvent* event)
{
    QvImageView::resizeEvent(event);
    setCornerRadius(event->size().height() / 2.0);
}
