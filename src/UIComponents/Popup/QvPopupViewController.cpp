/*
 * Builds a popup's widgets, fills them from a fixed view model and turns clicks, taps and keys
 * into a dismissal. loadView creates the widgets and keeps pointers to them, then viewDidLoad
 * calls setupUI, which decides what is shown. The mouse and keyboard handlers use those pointers,
 * so they need a loaded view. Button clicks go through dismissThenRun, which runs a completion
 * after the dismissal, while a tap outside the card dismisses without one.
 */
#include "UIComponents/Popup/QvPopupViewController.h"

#include "Extensions/CALayer.h"
#include "Extensions/UIKit/UIColor.h"
#include "Platform/Foundation/Localization.h"
#include "UIComponents/Buttons/QvButton.h"
#include "UIComponents/Designable/DimmedView.h"
#include "UIComponents/Designable/QvDesignableView.h"
#include "UIComponents/Designable/QvImageView.h"
#include "UIComponents/Style/AppFont.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Less the margin of 24 on both sides this leaves 292 for the content: room for two buttons of 140
// with 12 between them.
constexpr int cardMaximumWidth = 340;
constexpr int cardMargin = 24;
// Beside the card: small enough that the narrowest window (360) still gives the card its full width, so the
// longest button titles fit on every window the app allows.
constexpr int cardSideMargin = 10;
// Far above the sides' share, so the card grows to its maximum before the sides take any width.
constexpr int cardStretch = 1000;
constexpr int iconSide = 64;
constexpr int buttonHeight = 56;

QLabel* makePopupLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Messages carry outside text (error descriptions): never read as markup.
    label->setTextFormat(Qt::PlainText);
    // Long text makes the card taller instead of asking for more than its maximum width.
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QColor systemOrange()
{
    return {255, 149, 0};
}

} // namespace

QvPopupViewController::QvPopupViewController(QvPopupViewModel viewModel)
    : m_viewModel(std::move(viewModel))
{
}

// The red template tints its icon orange, not red. The switch has no default, so a compiler can
// report a template added without a case; until it has one, it gets the gray tint.
QColor QvPopupViewController::iconTint(QvPopupTemplate popupTemplate)
{
    switch (popupTemplate) {
    case QvPopupTemplate::red:
        return systemOrange();
    case QvPopupTemplate::green:
        return UIColor::green();
    case QvPopupTemplate::gray:
        break;
    }
    return UIColor::gray02();
}

// The root is returned without a parent. All other widgets hang below it, so deleting the root
// also deletes what the members point to.
QWidget* QvPopupViewController::loadView()
{
    auto* root = new DimmedView;
    m_contentView = new QvDesignableView(root);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    m_contentView->setBackgroundColor(Qt::white);
    m_contentView->setCornerRadius(20);
    m_contentView->setMaximumWidth(cardMaximumWidth);
    CALayer::applyShadowKeepingCorners(*m_contentView, CALayer::cardShadow());

    m_iconImageView = new QvImageView(m_contentView);
    m_iconImageView->setObjectName(QStringLiteral("iconImageView"));
    m_iconImageView->setFixedSize(iconSide, iconSide);
    m_iconImageView->setAspectFit(true);
    m_titleLabel = makePopupLabel(m_contentView);
    m_messageLabel = makePopupLabel(m_contentView);
    // An address or an error's text can be selected and copied; the keyboard stays with the buttons, and a
    // right click opens nothing.
    m_messageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_messageLabel->setFocusPolicy(Qt::NoFocus);
    m_messageLabel->setContextMenuPolicy(Qt::NoContextMenu);

    m_buttonStackView = new QWidget(m_contentView);
    auto* buttons = new QHBoxLayout(m_buttonStackView);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(12);
    m_closeButton = new QvButton(m_buttonStackView);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_actionButton = new QvButton(m_buttonStackView);
    m_actionButton->setObjectName(QStringLiteral("actionButton"));
    // Close goes in before action, and setupUI counts on that order when it swaps them. With equal
    // policies two buttons share the row and a single one fills it.
    for (QvButton* button : {m_closeButton, m_actionButton}) {
        button->setFixedHeight(buttonHeight);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(button);
    }
    connect(m_closeButton, &QPushButton::clicked, this, &QvPopupViewController::didTouchClose);
    connect(m_actionButton, &QPushButton::clicked, this, &QvPopupViewController::didTouchAction);

    auto* card = new QVBoxLayout(m_contentView);
    card->setContentsMargins(cardMargin, cardMargin, cardMargin, cardMargin);
    card->setSpacing(12);
    card->addWidget(m_iconImageView, 0, Qt::AlignHCenter);
    card->addWidget(m_titleLabel);
    card->addWidget(m_messageLabel);
    card->addSpacing(8);
    card->addWidget(m_buttonStackView);

    // The card takes the width up to its maximum, and the two sides share what is left, so it sits in the
    // middle of any window.
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addStretch(1);
    // In a window 800 wide, 780 remain inside the margins: the card stops at 340 and each side
    // gets 220.
    row->addWidget(m_contentView, cardStretch);
    row->addStretch(1);
    auto* centring = new QVBoxLayout(root);
    centring->setContentsMargins(cardSideMargin, cardMargin, cardSideMargin, cardMargin);
    centring->addStretch();
    centring->addLayout(row);
    centring->addStretch();
    return root;
}

void QvPopupViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setupUI();
}

// Runs once the widgets exist, with the button row still in the order loadView gave it. A missing
// icon, message or button is hidden and takes no space in the layout; a missing title leaves its
// empty label in place.
void QvPopupViewController::setupUI()
{
    if (m_viewModel.isInverted) {
        // Moves the first button behind the second, so close, action becomes action, close.
        // removeWidget only takes it out of the layout: its parent and its click connection stay.
        auto* stack = static_cast<QBoxLayout*>(m_buttonStackView->layout());
        QWidget* first = stack->itemAt(0)->widget();
        stack->removeWidget(first);
        stack->addWidget(first);
    }
    m_titleLabel->setText(m_viewModel.title ? localized(*m_viewModel.title) : QString());
    // Both start hidden and return only if the view model has a text for them. The keyboard
    // handlers later read this visibility to tell which buttons exist.
    m_closeButton->hide();
    m_actionButton->hide();

    if (m_viewModel.icon != QvIcon::none) {
        m_iconImageView->setImage(AssetCatalog::templateImage(AssetCatalog::named(rawValue(m_viewModel.icon))));
        m_iconImageView->setTintColor(iconTint(m_viewModel.popupTemplate));
        m_iconImageView->show();
    } else {
        m_iconImageView->hide();
    }
    if (m_viewModel.close) {
        // Only the gray template gets a gray close button; with red and green it is green, like
        // the action button.
        m_closeButton->setTemplate(m_viewModel.popupTemplate == QvPopupTemplate::gray ? QvButton::Template::gray
                                                                                      : QvButton::Template::green);
        m_closeButton->setTitle(localized(*m_viewModel.close));
        m_closeButton->show();
    }
    if (m_viewModel.action) {
        m_actionButton->setTemplate(QvButton::Template::green);
        m_actionButton->setTitle(localized(*m_viewModel.action));
        m_actionButton->show();
    }
    if (m_viewModel.message) {
        m_messageLabel->setText(localized(*m_viewModel.message));
    } else {
        m_messageLabel->hide();
    }

    // The card is white whatever the desktop's theme, so the text colour is fixed too: a dark
    // theme's light text would be unreadable on it.
    QPalette black = m_titleLabel->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    m_titleLabel->setPalette(black);
    m_messageLabel->setPalette(black);
    m_titleLabel->setFont(AppFont::named(QStringLiteral("SFProDisplay-Bold"), 22));
    m_messageLabel->setFont(AppFont::named(QStringLiteral("SFProDisplay-Regular"), 16));
}

void QvPopupViewController::didTouchClose()
{
    dismissThenRun(&QvPopupViewModel::closeCompletion);
}

void QvPopupViewController::didTouchAction()
{
    dismissThenRun(&QvPopupViewModel::actionCompletion);
}

// The pointer to member selects which of the view model's completions runs, so both buttons share
// this one path.
void QvPopupViewController::dismissThenRun(std::function<void()> QvPopupViewModel::*completion)
{
    // Without autoHide the buttons do nothing.
    if (!m_viewModel.autoHide) {
        return;
    }
    // The framework keeps the popup alive until the completion has run.
    dismiss([this, completion] {
        // Calling an empty std::function throws, so a button without a completion just dismisses.
        if (const auto& run = m_viewModel.*completion) {
            run();
        }
    });
}

void QvPopupViewController::touchesBegan(const QMouseEvent& event)
{
    ViewController::touchesBegan(event);
    // geometry() is in the coordinates of the card's parent, so the event's position has to be in
    // the root view's coordinates for this test to hold.
    m_pressOutsideCard = !m_contentView->geometry().contains(event.position().toPoint());
}

void QvPopupViewController::touchesEnded(const QMouseEvent& event)
{
    // A tap outside the card begins and ends outside it.
    if (m_viewModel.isDismissible && m_pressOutsideCard &&
        !m_contentView->geometry().contains(event.position().toPoint())) {
        // Neither completion runs on this path, and autoHide has no say in it.
        dismiss();
    }
}

// A dismissible popup goes without a completion, even if it has a close button. Otherwise a
// visible close button is clicked, which leads to closeCompletion; without autoHide that click
// changes nothing, yet the result is still true.
bool QvPopupViewController::cancelFromKeyboard()
{
    if (m_viewModel.isDismissible) {
        dismiss();
        return true;
    }
    if (m_closeButton->isVisible()) {
        m_closeButton->click();
        return true;
    }
    return false;
}

bool QvPopupViewController::acceptFromKeyboard()
{
    // Equal visibility means two buttons or none, so there is no single one to press. isVisible()
    // is also false while the popup itself is not shown. An error popup has only its close button,
    // so that one is clicked.
    if (m_closeButton->isVisible() == m_actionButton->isVisible()) {
        return false;
    }
    (m_closeButton->isVisible() ? m_closeButton : m_actionButton)->click();
    return true;
}
