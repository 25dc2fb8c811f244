/*
 * Queues drawings on the main queue and publishes each result through imageChanged; the widget
 * overload wraps its view into such a drawing, so both take the same path.
 */
#include "Scenes/Sharing/ShareCard/ImageCapturingViewModel.h"

#include "Platform/Foundation/Dispatch.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>

void ImageCapturingViewModel::clearImage()
{
    // A drawing already queued is not cancelled, so it can set a picture again after this.
    m_image.reset();
    emit imageChanged(m_image);
}

void ImageCapturingViewModel::render(Drawing drawing)
{
    Dispatch::onMain([self = QPointer(this), drawing = std::move(drawing)] {
        if (!self) {
            return;
        }
        self->m_image = drawing();
        emit self->imageChanged(self->m_image);
    });
}

void ImageCapturingViewModel::render(std::unique_ptr<QWidget> view)
{
    // std::function needs a copyable callable, so the unique pointer becomes a shared one.
    render([view = std::shared_ptr<QWidget>(std::move(view))] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return capture(*view, screen ? screen->devicePixelRatio() : 1.0);
    });
}

QImage ImageCapturingViewModel::capture(QWidget& view, double devicePixelRatio)
{
    view.ensurePolished();
    // A view that was never shown has had no layout pass to size it. A hint of 1080 x 1920 at
    // ratio 2 gives 2160 x 3840 pixels.
    view.resize(view.sizeHint().expandedTo(view.minimumSize()));
    QImage bitmap(view.size() * devicePixelRatio, QImage::Format_RGB32);
    bitmap.setDevicePixelRatio(devicePixelRatio);
    // DrawChildren leaves out the window background, so black shows wherever the view paints
    // nothing.
    bitmap.fill(Qt::black);
    QPainter painter(&bitmap);
    view.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return bitmap;
}
