#include "UIComponents/RemoteImage/RemoteImageView.h"

#include <QPainter>
#include <QPointer>

RemoteImageView::RemoteImageView(PictureCache& cache, std::optional<QUrl> url, ContentMode mode, QWidget* parent)
    : QWidget(parent)
    , m_cache(cache)
    , m_url(url && url->isValid() && !url->isEmpty() ? std::move(url) : std::nullopt)
    , m_mode(mode)
{
}

void RemoteImageView::load()
{
    if (!m_url || m_state != State::empty) {
        return;
    }
    setState(State::loading);
    m_cache.retrieveImage(*m_url, [self = QPointer(this)](std::expected<Image, PictureCacheError> outcome) {
        if (!self) {
            return; // the view went away while its picture was on its way
        }
        if (!outcome || outcome->isNull()) {
            self->setState(State::failed);
            return;
        }
        QImage picture = outcome->uprightBitmap();
        if (self->m_maxPixelWidth && picture.width() > *self->m_maxPixelWidth) {
            picture = picture.scaledToWidth(*self->m_maxPixelWidth, Qt::SmoothTransformation);
        }
        self->m_picture = std::move(picture);
        self->setState(State::loaded);
    });
}

void RemoteImageView::setState(State state)
{
    m_state = state;
    update();
    emit stateChanged();
}

void RemoteImageView::paintEvent(QPaintEvent*)
{
    load(); // painted means on screen: a view scrolled out of sight asks for nothing
    QPainter painter(this);
    if (m_state != State::loaded) {
        painter.fillRect(rect(), m_placeholder);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize scaled = m_picture.size().scaled(size(), m_mode == ContentMode::fill ? Qt::KeepAspectRatioByExpanding
                                                                                     : Qt::KeepAspectRatio);
    // Centred: a filling picture is cropped evenly on both sides.
    const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    painter.setClipRect(rect());
    painter.drawImage(target, m_picture);
}
