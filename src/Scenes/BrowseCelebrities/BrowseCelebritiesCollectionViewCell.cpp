/*
 * Shows one celebrity as a picture above a name and fills the picture from the shared cache.
 * `configure` puts up the placeholder and starts `loadPicture`, whose answer goes to `showPicture`
 * to be scaled and shown. `m_configuration` ties each answer to the celebrity it was asked for,
 * because cells are reused while requests are still out. `m_downsampledTo` remembers the size a
 * picture was scaled for, and the event filter uses it to load again when the picture view grows.
 */
#include "Scenes/BrowseCelebrities/BrowseCelebritiesCollectionViewCell.h"

#include "Extensions/UIScreen.h"
#include "Platform/Foundation/AssetImage.h"
#include "Platform/Network/PictureCache.h"
#include "UIComponents/Designable/QvImageView.h"
#include "UIComponents/Framework/AnimationTiming.h"
#include "UIComponents/Framework/Fade.h"
#include "UIComponents/Style/AppFont.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QVBoxLayout>

BrowseCelebritiesCollectionViewCell::BrowseCelebritiesCollectionViewCell(std::shared_ptr<PictureCache> pictureCache,
                                                                         QWidget* parent)
    : QWidget(parent)
    , m_pictureCache(std::move(pictureCache))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_celebrityPicture = new RoundedImageView;
    m_celebrityPicture->setBorderWidth(1);
    const QFont nameFont = AppFont::named(QStringLiteral("SFProDisplay-Medium"), 14);
    m_celebrityName = new ShrinkingLabel(QString(), nameFont, nameMinimumScale);
    m_celebrityName->setMaximumLines(nameLines);
    // The height is fixed at two lines ("Ag" over "Ag") even for a short name, so the pictures of
    // neighbouring cells keep equal heights. The huge rectangle keeps the measurement from being
    // limited by any width.
    m_celebrityName->setFixedHeight(
        QFontMetrics(nameFont)
            .boundingRect(QRect(0, 0, 1 << 16, 1 << 16), Qt::AlignCenter,
                          QStringList(nameLines, QStringLiteral("Ag")).join(QLatin1Char('\n')))
            .height());
    // The layout decides the picture view's size, so its own resize events are watched, not the
    // cell's.
    m_celebrityPicture->installEventFilter(this);
    column->addWidget(m_celebrityPicture, 1);
    column->addWidget(m_celebrityName);
    setCursor(Qt::PointingHandCursor);
}

// After `configure` this is the placeholder's image, so a caller that needs the real picture must
// ask `showsPlaceholder` too.
const Image& BrowseCelebritiesCollectionViewCell::shownImage() const
{
    return m_celebrityPicture->image().image;
}

void BrowseCelebritiesCollectionViewCell::configure(const Celebrity& celebrity)
{
    // Raised first, so an answer still on its way for the previous celebrity no longer matches.
    ++m_configuration;
    m_celebrityName->setFullText(celebrity.name);
    m_celebrityPicture->setImage(AssetCatalog::named(QString::fromLatin1(placeholderAsset)));
    m_showsPlaceholder = true;
    m_downsampledTo.reset();
    // Set before `loadPicture`, which takes the address from `m_celebrity`.
    m_celebrity = celebrity;
    loadPicture(true);
}

// In device pixels: a 100 x 150 view at scale 2 gives 200 x 300.
QSize BrowseCelebritiesCollectionViewCell::downsamplingTarget() const
{
    return (QSizeF(m_celebrityPicture->size()) * UIScreen::mainScale(this)).toSize();
}

void BrowseCelebritiesCollectionViewCell::loadPicture(bool fadeIn)
{
    m_pictureCache->retrieveImage(QUrl(m_celebrity ? m_celebrity->imageUrl.value_or(QString()) : QString()),
                                  [self = QPointer(this), configuration = m_configuration,
                                   fadeIn](std::expected<Image, PictureCacheError> picture) {
                                      // `self` is tested first, as the cell may be gone by now. A
                                      // failed or null picture leaves what is shown in place,
                                      // which after `configure` is the placeholder.
                                      if (!self || self->m_configuration != configuration || !picture ||
                                          picture->isNull()) {
                                          return;
                                      }
                                      self->showPicture(*picture, fadeIn);
                                  });
}

void BrowseCelebritiesCollectionViewCell::showPicture(const Image& picture, bool fadeIn)
{
    // Downsampled to the picture view at the main screen's scale, as the phone would: the chosen
    // celebrity becomes a parent from this very picture. The cache keeps the full picture.
    const QSize target = downsamplingTarget();
    QImage bitmap = picture.uprightBitmap();
    // Stays empty for a picture that already fits the target: it is shown whole, and a later
    // resize has nothing better to fetch.
    m_downsampledTo.reset();
    if (target.isEmpty()) {
        // Not laid out yet: shown whole until the view has its size.
        m_downsampledTo = QSize(0, 0);
    } else if (bitmap.width() > target.width() || bitmap.height() > target.height()) {
        // The result covers the target and may exceed it on one side: 600 x 600 for a target of
        // 200 x 300 becomes 300 x 300.
        bitmap = bitmap.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        m_downsampledTo = target;
    }
    m_celebrityPicture->setImage(AssetImage{Image(bitmap, ImageOrientation::up, UIScreen::mainScale(this))});
    m_showsPlaceholder = false;
    if (fadeIn) {
        // Only the first load fades in; a reload after a resize replaces the picture without a
        // blink.
        Fade::setOpacity(*m_celebrityPicture, 0.0);
        Fade::animate(*m_celebrityPicture, 1.0, AnimationTiming::seconds(fadeInSeconds));
    }
}

bool BrowseCelebritiesCollectionViewCell::eventFilter(QObject* watched, QEvent* event)
{
    // A picture that came while the cell was still being laid out was downsampled for a smaller view:
    // it is taken again from the cache's full picture, so the view never shows (or hands over) less.
    if (watched == m_celebrityPicture && event->type() == QEvent::Resize && m_downsampledTo) {
        const QSize target = downsamplingTarget();
        // Growth on either side is enough, while a shrinking view keeps its picture. The 0 x 0
        // recorded before layout is exceeded by the first real size.
        if (target.width() > m_downsampledTo->width() || target.height() > m_downsampledTo->height()) {
            // Emptied before loading, so further resizes start no second request. `showPicture`
            // measures the view again when the answer comes.
            m_downsampledTo.reset();
            loadPicture(false);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BrowseCelebritiesCollectionViewCell::prepareForReuse()
{
    // Drops answers still out for the outgoing celebrity, which would otherwise fill the emptied
    // cell.
    ++m_configuration;
    m_celebrityPicture->setImage(AssetImage{});
    m_showsPlaceholder = false;
    m_downsampledTo.reset();
    m_celebrityName->setFullText(QString());
}

void BrowseCelebritiesCollectionViewCell::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // A release outside the cell, after the press was dragged away, is no tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit tapped();
    }
}
