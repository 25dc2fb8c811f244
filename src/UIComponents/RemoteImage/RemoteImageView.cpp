/*
 * Shows a local or remote picture and lets painting drive the loading. setRemoteUrl only stores
 * the address and changes the state, which schedules a repaint; the paint then calls
 * requestIfNeeded, and the answer ends in display or in the failed state. Every state change
 * passes through setState, which repaints and emits stateChanged. m_request ties an answer to the
 * address it was asked for, so a late one cannot replace a newer picture.
 */
#include "UIComponents/RemoteImage/RemoteImageView.h"

#include "Platform/PlatformSet.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVariantAnimation>

#include <cmath>

RemoteImageView::RemoteImageView(QWidget* parent)
    : RemoteImageView(PlatformSet::current().pictureCache, parent)
{
}

RemoteImageView::RemoteImageView(std::shared_ptr<PictureCache> pictureCache, QWidget* parent)
    : QWidget(parent)
    , m_pictureCache(std::move(pictureCache))
    , m_fade(new QVariantAnimation(this))
{
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->setEasingCurve(QEasingCurve::InQuad);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_opacity = value.toDouble();
        update();
    });
}

void RemoteImageView::setShape(Shape shape, double cornerRadius)
{
    m_shape = shape;
    m_cornerRadius = cornerRadius;
    update();
}

void RemoteImageView::setContentMode(ContentMode mode)
{
    m_contentMode = mode;
    update();
}

void RemoteImageView::setPlaceholderColors(const QColor& loading, const QColor& failed)
{
    m_loadingColor = loading;
    m_failedColor = failed;
    update();
}

void RemoteImageView::setFadeInSeconds(double seconds)
{
    m_fadeInSeconds = seconds;
}

void RemoteImageView::setMaximumPictureWidth(std::optional<int> points)
{
    m_maximumPictureWidth = points;
}

// Read when the request is sent, so it has to be set before the first paint that follows a new
// address; a request already sent keeps its priority.
void RemoteImageView::setPriority(PictureCache::Priority priority)
{
    m_priority = priority;
}

void RemoteImageView::setRemoteUrl(const std::optional<QUrl>& url)
{
    const auto valid = url && url->isValid() && !url->isEmpty() ? url : std::nullopt;
    // The same address again is ignored while it loads, once it has loaded and after it failed, so
    // a failed load is not repeated this way.
    if (valid == m_url && m_state != State::empty) {
        return;
    }
    ++m_request;
    m_url = valid;
    m_requested = false;
    m_picture = QImage();
    // The old picture is gone, so its fade would only cause needless repaints of the placeholder.
    m_fade->stop();
    setState(m_url ? State::loading : State::empty);
}

void RemoteImageView::setLocalImage(const Image& image)
{
    // A remote answer still on its way now has an old number and cannot overwrite the local
    // picture.
    ++m_request;
    m_url.reset();
    display(image.uprightBitmap(), false);
}

void RemoteImageView::requestIfNeeded()
{
    if (!m_url || m_requested) {
        return;
    }
    // Painting happens many times for one address; the flag lets only the first of these calls
    // through until setRemoteUrl clears it.
    m_requested = true;
    m_pictureCache->retrieveImage(
        *m_url, m_priority,
        [self = QPointer(this), request = m_request](std::expected<Image, PictureCacheError> answer) {
            // The QPointer is null once the view has been destroyed. The number is the one current
            // when the request was sent, so an answer that outlived a change of address fails the
            // comparison.
            if (!self || request != self->m_request) {
                return;
            }
            if (!answer || answer->isNull()) {
                self->setState(State::failed);
                return;
            }
            QImage picture = answer->uprightBitmap();
            if (self->m_maximumPictureWidth) {
                // Measured now: the view is on its screen once it has been painted.
                const int pixels =
                    static_cast<int>(std::ceil(*self->m_maximumPictureWidth * self->devicePixelRatioF()));
                if (picture.width() > pixels) {
                    picture = picture.scaledToWidth(pixels, Qt::SmoothTransformation);
                }
            }
            self->display(std::move(picture), true);
        });
}

void RemoteImageView::display(QImage picture, bool animated)
{
    m_picture = std::move(picture);
    // Stopped before the opacity is reset, since a running fade would overwrite it with its next
    // value.
    m_fade->stop();
    m_opacity = 1.0;
    const bool loaded = !m_picture.isNull();
    if (animated && loaded && m_fadeInSeconds > 0) {
        m_fade->setDuration(static_cast<int>(m_fadeInSeconds * 1000));
        // The picture starts out invisible and the fade brings it up to 1; without a fade it stays
        // at the full opacity set above.
        m_opacity = 0.0;
        m_fade->start();
    }
    // The picture and opacity are in place before the signals go out: stateChanged first, then
    // pictureLoaded. A null picture gives the empty state and no pictureLoaded.
    setState(loaded ? State::loaded : State::empty);
    if (loaded) {
        emit pictureLoaded();
    }
}

// Emits even when the state stays the same, as when one loading address replaces another.
void RemoteImageView::setState(State state)
{
    m_state = state;
    update();
    emit stateChanged();
}

void RemoteImageView::paintEvent(QPaintEvent*)
{
    requestIfNeeded(); // painted means on screen
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    switch (m_shape) {
    case Shape::rectangle:
        clip.addRect(rect());
        break;
    case Shape::circle:
        clip.addEllipse(QRectF(rect()));
        break;
    case Shape::roundedRectangle:
        clip.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        break;
    }
    painter.setClipPath(clip);
    if (m_state != State::loaded) {
        // Empty and loading look the same; only a failed load takes the other colour.
        painter.fillPath(clip, m_state == State::failed ? m_failedColor : m_loadingColor);
        return;
    }
    // Centred: a filling picture is cropped evenly on both sides.
    const QSizeF scaled =
        QSizeF(m_picture.size())
            .scaled(QSizeF(size()),
                    m_contentMode == ContentMode::fill ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    // For a 200 by 100 picture in a 100 by 100 view, fill gives 200 by 100 at x = -50, and fit
    // gives 100 by 50 at y = 25, with nothing painted above and below.
    const QRectF target(QPointF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    painter.setOpacity(m_opacity);
    painter.drawImage(target, m_picture);
}
