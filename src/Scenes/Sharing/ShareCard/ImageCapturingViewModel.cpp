#include "Scenes/Sharing/ShareCard/ImageCapturingViewModel.h"

#include "Platform/Foundation/Dispatch.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>

void ImageCapturingViewModel::clearImage()
{
    m_image = QImage();
    emit imageChanged(m_image);
}

void ImageCapturingViewModel::render(std::unique_ptr<QWidget> view)
{
    auto shared = std::shared_ptr<QWidget>(std::move(view));
    Dispatch::onMain([self = QPointer(this), shared] {
        if (!self) {
            return;
        }
        const QScreen* screen = QGuiApplication::primaryScreen();
        self->m_image = capture(*shared, screen ? screen->devicePixelRatio() : 1.0);
        emit self->imageChanged(self->m_image);
    });
}

QImage ImageCapturingViewModel::capture(QWidget& view, double devicePixelRatio)
{
    view.ensurePolished();
    view.resize(view.sizeHint().expandedTo(view.minimumSize()));
    QImage bitmap(view.size() * devicePixelRatio, QImage::Format_RGB32);
    bitmap.setDevicePixelRatio(devicePixelRatio);
    bitmap.fill(Qt::black);
    QPainter painter(&bitmap);
    view.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return bitmap;
}
