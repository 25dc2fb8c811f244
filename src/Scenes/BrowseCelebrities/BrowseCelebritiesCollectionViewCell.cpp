#include "Scenes/BrowseCelebrities/BrowseCelebritiesCollectionViewCell.h"

#include "Extensions/UIScreen.h"
#include "Platform/Foundation/AssetImage.h"
#include "Platform/Network/PictureCache.h"
#include "UIComponents/Designable/QvImageView.h"
#include "UIComponents/Framework/AnimationTiming.h"
#include "UIComponents/Framework/Fade.h"
#include "UIComponents/Style/AppFont.h"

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
    m_celebrityName->setFixedHeight(
        QFontMetrics(nameFont)
            .boundingRect(QRect(0, 0, 1 << 16, 1 << 16), Qt::AlignCenter,
                          QStringList(nameLines, QStringLiteral("Ag")).join(QLatin1Char('\n')))
            .height());
    column->addWidget(m_celebrityPicture, 1);
    column->addWidget(m_celebrityName);
    setCursor(Qt::PointingHandCursor);
}

const Image& BrowseCelebritiesCollectionViewCell::shownImage() const
{
    return m_celebrityPicture->image().image;
}

void BrowseCelebritiesCollectionViewCell::configure(const Celebrity& celebrity)
{
    const int configuration = ++m_configuration;
    m_celebrityName->setFullText(celebrity.name);
    m_celebrityPicture->setImage(AssetCatalog::named(QString::fromLatin1(placeholderAsset)));
    m_showsPlaceholder = true;
    m_celebrity = celebrity;
    m_pictureCache->retrieveImage(
        QUrl(celebrity.imageUrl.value_or(QString())),
        [self = QPointer(this), configuration](std::expected<Image, PictureCacheError> picture) {
            if (!self || self->m_configuration != configuration || !picture || picture->isNull()) {
                return;
            }
            // Downsampled to the picture view at the main screen's scale, as the phone would: the chosen
            // celebrity becomes a parent from this very picture. The cache keeps the full picture.
            const double scale = UIScreen::mainScale(self);
            const QSize target = (QSizeF(self->m_celebrityPicture->size()) * scale).toSize();
            QImage bitmap = picture->uprightBitmap();
            if (target.isValid() && !target.isEmpty() &&
                (bitmap.width() > target.width() || bitmap.height() > target.height())) {
                bitmap = bitmap.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            }
            self->m_celebrityPicture->setImage(AssetImage{Image(bitmap, ImageOrientation::up, scale)});
            self->m_showsPlaceholder = false;
            Fade::setOpacity(*self->m_celebrityPicture, 0.0);
            Fade::animate(*self->m_celebrityPicture, 1.0, AnimationTiming::seconds(fadeInSeconds));
        });
}

void BrowseCelebritiesCollectionViewCell::prepareForReuse()
{
    ++m_configuration;
    m_celebrityPicture->setImage(AssetImage{});
    m_showsPlaceholder = false;
    m_celebrityName->setFullText(QString());
}

void BrowseCelebritiesCollectionViewCell::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit tapped();
    }
}
