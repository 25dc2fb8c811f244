#include "Scenes/SuperApp/ThemeCard.h"

#include "Scenes/SuperApp/TextGlow.h"
#include "Scenes/SuperApp/ThemeAddress.h"
#include "Scenes/SuperApp/ThemeStyle.h"
#include "UIComponents/RemoteImage/RemoteImageView.h"

#include <QLabel>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

ThemeCard::ThemeCard(const GenerationTheme& theme, PictureCache& cache, QWidget* parent)
    : QWidget(parent)
    , m_cover(new RemoteImageView(cache, coverUrl(theme), RemoteImageView::ContentMode::fill, this))
    , m_title(new QLabel(theme.title, this))
{
    setFixedSize(cardSize);
    m_cover->setPlaceholder(ThemeStyle::placeholder());
    // Cards hold small bitmaps only: the cover is scaled down to the card's width in pixels.
    m_cover->setMaxPixelWidth(static_cast<int>(cardSize.width() * devicePixelRatioF()));
    m_cover->setGeometry(rect());

    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    m_title->setFont(ThemeStyle::fredoka(QStringLiteral("Medium"), 16));
    m_title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // At most two lines: the label is as high as two lines and cuts what lies below them.
    const int twoLines = 2 * m_title->fontMetrics().lineSpacing();
    const int width = cardSize.width() - 2 * titlePadding;
    m_title->setGeometry(titlePadding, cardSize.height() - titlePadding - twoLines, width, twoLines);
    const QRect wrapped =
        m_title->fontMetrics().boundingRect(QRect(0, 0, width, 10 * twoLines), Qt::TextWordWrap, theme.title);
    if (wrapped.height() > twoLines) {
        m_title->setAlignment(Qt::AlignHCenter | Qt::AlignTop); // a longer title is cut after its second line
    }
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
    setMask(QRegion(rounded.toFillPolygon().toPolygon()));
}
