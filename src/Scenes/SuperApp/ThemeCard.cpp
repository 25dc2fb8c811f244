/*
 * Lays out a theme's card at a fixed size: the cover fills it and the title lies over its lower
 * part. The constructor places both children once, and the resize handler cuts the whole card to
 * rounded corners.
 */
#include "Scenes/SuperApp/ThemeCard.h"

#include "Scenes/SuperApp/ThemeAddress.h"
#include "UIComponents/RemoteImage/RemoteImageView.h"
#include "UIComponents/Style/ThemeStyle.h"
#include "UIComponents/Text/GlowEffect.h"
#include "UIComponents/Text/ShrinkingLabel.h"

#include <QPainterPath>
#include <QRegion>

ThemeCard::ThemeCard(const GenerationTheme& theme, std::shared_ptr<PictureCache> cache, QWidget* parent)
    : QWidget(parent)
    , m_cover(new RemoteImageView(std::move(cache), this))
    , m_title(new ShrinkingLabel(theme.title, ThemeStyle::fredoka(QStringLiteral("Medium"), 16), 1.0, this))
{
    setFixedSize(cardSize);
    m_cover->setPlaceholder(ThemeStyle::placeholder());
    m_cover->setFadeInSeconds(0);
    // Cards hold small bitmaps only: the cover is scaled down to the card's width.
    m_cover->setMaximumPictureWidth(cardSize.width());
    m_cover->setPriority(PictureCache::Priority::high);
    m_cover->setRemoteUrl(coverUrl(theme));
    // The fixed size set above already applies, so rect() is the full card here.
    m_cover->setGeometry(rect());

    AppStyle::setTextColor(*m_title, AppStyle::text());
    m_title->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    // Two lines at most; a longer title ends its second line with an ellipsis.
    const int twoLines = 2 * m_title->fontMetrics().lineSpacing();
    // The box ends 10 above the card's lower edge: with a line spacing of 20 it is 40 high, starts
    // at 130 and is 120 wide. Bottom alignment puts a one-line title on the lower line.
    m_title->setGeometry(titlePadding, cardSize.height() - titlePadding - twoLines, cardSize.width() - 2 * titlePadding,
                         twoLines);
    m_title->setMaximumLines(2);
    Text::glow(m_title, ThemeStyle::accent());
}

std::optional<QUrl> ThemeCard::coverUrl(const GenerationTheme& theme)
{
    return ThemeAddress::first(theme.coverImgUrls);
}

void ThemeCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    // The mask clips the child widgets too, so the cover needs no rounding of its own.
    setMask(QRegion(rounded.toFillPolygon().toPolygon()));
}
