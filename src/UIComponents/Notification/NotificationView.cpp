#include "UIComponents/Notification/NotificationView.h"

#include "Extensions/CALayer.h"
#include "UIComponents/Designable/QvDesignableView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
QLabel* makeLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Banners show messages of the screens, which may carry outside text.
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    return label;
}
} // namespace

NotificationView::NotificationView(const QRect& frame, QWidget* parent)
    : QWidget(parent)
    , m_contentView(new QvDesignableView(this))
    , m_titleLabel(makeLabel(m_contentView))
    , m_subtitleLabel(makeLabel(m_contentView))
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
    m_titleLabel->setFont(description.titleFont);
    m_subtitleLabel->setText(description.subtitle.value_or(QString()));
    m_subtitleLabel->setAlignment(description.textAlignment);
    m_subtitleLabel->setFont(description.subtitleFont);
    m_hasSubtitle = description.subtitle.has_value();
    m_subtitleLabel->setHidden(!m_hasSubtitle);
}
