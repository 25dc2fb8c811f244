/*
 * Queues the drawing, then stores its picture before signalling; if the capture is gone by then,
 * nothing is drawn.
 */
#include "Scenes/Results/ShareImageCapture.h"

#include "Platform/Foundation/Dispatch.h"

#include <QPointer>

void ShareImageCapture::render(Drawing drawing)
{
    Dispatch::onMain([self = QPointer(this), drawing = std::move(drawing)] {
        if (!self) {
            return;
        }
        self->m_image = drawing();
        emit self->imageChanged(self->m_image);
    });
}
