#include "UIComponents/VideoPlayer/FrameView.h"

#include <QPainter>

FrameView::FrameView(QWidget* parent)
    : QWidget(parent)
{
    // Painted by nobody else, so what lies below shows where the picture does not reach.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FrameView::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void FrameView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull()) {
        return;
    }
    const QSizeF fitted = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image);
}
