#include "UIComponents/Notification/NotificationView.h"

#include "Extensions/CALayer.h"
#include "UIComponents/Designable/QvDesignableView.h"
#include "UIComponents/Framework/Fade.h"
#include "UIComponents/Style/AppStyle.h"

#include <QFontDatabase>
#include <QLabel>
#include <QVBoxLayout>

namespace {
QLabel* makeBannerLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Banners show messages of the screens, which may carry outside text.
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, AppStyle::cardText());
    label->setPalette(palette);
    return label;
}

// The symbols banners write next to their text (the revolving hearts before a celebrity's name) come with
// the app: a desktop need not have an emoji font.
QStringList bannerSymbolFamilies()
{
    static const QStringList families = QFontDatabase::applicationFontFamilies(
        QFontDatabase::addApplicationFont(QStringLiteral(":/Fonts/BannerSymbols.ttf")));
    return families;
}

QFont withBannerSymbols(QFont font)
{
    QStringList families = font.families();
    if (families.isEmpty()) {
        families.append(font.family());
    }
    font.setFamilies(families + bannerSymbolFamilies());
    return font;
}
} // namespace

NotificationView::NotificationView(const QRect& frame, QWidget* parent)
    : QWidget(parent)
    , m_contentView(new QvDesignableView(this))
    , m_titleLabel(makeBannerLabel(m_contentView))
    , m_subtitleLabel(makeBannerLabel(m_contentView))
{
    setGeometry(frame);
    m_contentView->setBackgroundColor(Qt::white);
    m_contentView->setCornerRadius(12);
    // The banner itself casts the shadow: a shadow on the card inside would sit in the banner's fade effect,
    // where Qt paints neither it nor the card's labels.
    CALayer::applyShadowKeepingCorners(*this, CALayer::cardShadow());

    auto* labels = new QVBoxLayout(m_contentView);
    labels->setContentsMargins(16, 4, 16, 4);
    labels->setSpacing(2);
    labels->addWidget(m_titleLabel);
    labels->addWidget(m_subtitleLabel);

    auto* pinned = new QVBoxLayout(this);
    pinned->setContentsMargins(0, 0, 0, 0);
    pinned->addWidget(m_contentView);
}

void NotificationView::configure(const NotificationViewUI& description)
{
    m_titleLabel->setText(description.title);
    m_titleLabel->setAlignment(description.textAlignment);
    m_titleLabel->setFont(withBannerSymbols(description.titleFont));
    m_subtitleLabel->setText(description.subtitle.value_or(QString()));
    m_subtitleLabel->setAlignment(description.textAlignment);
    m_subtitleLabel->setFont(withBannerSymbols(description.subtitleFont));
    m_hasSubtitle = description.subtitle.has_value();
    m_subtitleLabel->setHidden(!m_hasSubtitle);
}

NotificationView::~NotificationView()
{
    Fade::endSilently(*this);
}
