/*
 * Shows one picture at a time and follows it through the states empty, loading, loaded and failed.
 * setRemoteUrl stores an address, and loadIfNeeded sends one request for it once the widget is
 * visible; the answer ends in show or in the failed state. setLocalImage goes straight to show.
 * Both setters raise m_request, which ties an answer to the address it was asked for.
 */
#include "UIComponents/RemoteImage/LazyImageView.h"

#include "Platform/PlatformSet.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVariantAnimation>

LazyImageView::LazyImageView(QWidget* parent)
    : LazyImageView(PlatformSet::current().pictureCache, parent)
{
}

LazyImageView::LazyImageView(std::shared_ptr<PictureCache> pictureCache, QWidget* parent)
    : QWidget(parent)
    , m_pictureCache(std::move(pictureCache))
    , m_fade(new QVariantAnimation(this))
{
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->setEasingCurve(QEasingCurve::InQuad);
    // The fade only drives m_opacity, which paintEvent applies to the picture. The curve starts
    // slowly: half way through the time the opacity is 0.25.
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_opacity = value.toDouble();
        update();
    });
}

void LazyImageView::setShape(Shape shape, double cornerRadius)
{
    m_shape = shape;
    m_cornerRadius = cornerRadius;
    update();
}

void LazyImageView::setPlaceholderColors(const QColor& loading, const QColor& failed)
{
    m_loadingColor = loading;
    m_failedColor = failed;
    update();
}

void LazyImageView::setFadeInSeconds(double seconds)
{
    m_fadeInSeconds = seconds;
}

void LazyImageView::setMaximumPictureWidth(std::optional<int> width)
{
    m_maximumPictureWidth = width;
}

void LazyImageView::setRemoteUrl(const std::optional<QUrl>& url)
{
    const auto valid = url && url->isValid() && !url->isEmpty() ? url : std::nullopt;
    // Setting the same address again neither restarts a load nor repeats one that failed.
    if (valid == m_url && m_state != State::empty) {
        return;
    }
    // Raised before anything else changes, so an answer still on its way for the previous address
    // no longer matches.
    ++m_request;
    m_url = valid;
    m_requested = false;
    m_picture = QImage();
    m_state = m_url ? State::loading : State::empty;
    update();
    loadIfNeeded();
}

void LazyImageView::setLocalImage(const Image& image)
{
    // Also cancels the effect of a pending remote answer, which would otherwise replace the local
    // picture later.
    ++m_request;
    m_url.reset();
    show(image.uprightBitmap(), false);
}

void LazyImageView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    loadIfNeeded();
}

void LazyImageView::loadIfNeeded()
{
    // Lazy: nothing is requested until the view is on screen.
    if (!m_url || m_requested || !isVisible()) {
        return;
    }
    // Hiding and showing the view again calls this method again; the flag keeps it to one request
    // per address.
    m_requested = true;
    m_pictureCache->retrieveImage(
        *m_url, [self = QPointer(this), request = m_request](std::expected<Image, PictureCacheError> answer) {
            // The view may be gone or have moved on when the answer comes. If address A was
            // request 1 and B is request 2, A's answer still carries 1 and is dropped.
            if (!self || request != self->m_request) {
                return;
            }
            if (!answer || answer->isNull()) {
                self->m_state = State::failed;
                self->update();
                return;
            }
            QImage picture = answer->uprightBitmap();
            // The limit is read when the answer arrives and counts picture pixels: with a limit of
            // 500, a 2000 by 1000 picture becomes 500 by 250.
            if (self->m_maximumPictureWidth && picture.width() > *self->m_maximumPictureWidth) {
                picture = picture.scaledToWidth(*self->m_maximumPictureWidth, Qt::SmoothTransformation);
            }
            self->show(std::move(picture), true);
        });
}

void LazyImageView::show(QImage picture, bool animated)
{
    m_picture = std::move(picture);
    m_state = m_picture.isNull() ? State::empty : State::loaded;
    // A fade still running for the previous picture would go on writing m_opacity, so it stops
    // before the value is reset.
    m_fade->stop();
    m_opacity = 1.0;
    if (animated && m_fadeInSeconds > 0 && m_state == State::loaded) {
        m_fade->setDuration(static_cast<int>(m_fadeInSeconds * 1000));
        // Zero before the fade starts, so the picture does not flash at full opacity first. The
        // default 0.33 seconds become 330 milliseconds.
        m_opacity = 0.0;
        m_fade->start();
    }
    update();
    if (m_state == State::loaded) {
        // Sent last, so a slot already sees the new picture and state.
        emit pictureLoaded();
    }
}

void LazyImageView::paintEvent(QPaintEvent*)
{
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
        // The empty state shares the loading colour; only a failed load has its own.
        painter.fillPath(clip, m_state == State::failed ? m_failedColor : m_loadingColor);
        return;
    }
    // Aspect fill: the picture covers the view, centred, the overflow cut by the clip.
    const QSizeF filled = QSizeF(m_picture.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    // A 200 by 100 picture in a 100 by 100 view keeps its size and starts at x = -50, losing 50 on
    // each side.
    const QRectF target(QPointF((width() - filled.width()) / 2, (height() - filled.height()) / 2), filled);
    painter.setOpacity(m_opacity);
    painter.drawImage(target, m_picture);
}
