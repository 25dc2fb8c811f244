#include "UIComponents/Framework/AlertController.h"

#include "UIComponents/ActionSheet/ActionSheetView.h"
#include "UIComponents/Style/AppStyle.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

AlertController::AlertController(std::optional<QString> title, std::optional<QString> message, Style style,
                                 QObject* parent)
    : ViewController(parent)
    , m_title(std::move(title))
    , m_message(std::move(message))
    , m_style(style)
{
}

void AlertController::addAction(Action action)
{
    m_actions.push_back(std::move(action));
}

bool AlertController::chooseAction(const QString& title)
{
    for (std::size_t index = 0; index < m_actions.size(); ++index) {
        if (m_actions[index].title == title) {
            choose(index);
            return true;
        }
    }
    return false;
}

bool AlertController::cancelFromKeyboard()
{
    const auto cancel = std::ranges::find(m_actions, ActionStyle::cancel, &Action::style);
    if (cancel == m_actions.end()) {
        return false;
    }
    choose(static_cast<std::size_t>(cancel - m_actions.begin()));
    return true;
}

bool AlertController::acceptFromKeyboard()
{
    if (m_actions.size() != 1) {
        return false;
    }
    choose(0);
    return true;
}

void AlertController::choose(std::size_t index)
{
    // A second tap while the first dismissal is under way does nothing.
    if (m_chosen) {
        return;
    }
    m_chosen = true;
    dismiss([handler = m_actions[index].handler] {
        if (handler) {
            handler();
        }
    });
}

void AlertController::show(ViewController& presenter, std::unique_ptr<AlertController> alert,
                           std::function<void()> completion)
{
    presenter.present(std::move(alert), PresentationStyle::overFullScreen, std::move(completion));
}

QWidget* AlertController::loadView()
{
    if (m_style == Style::actionSheet) {
        return loadSheetView();
    }
    auto* backdrop = new QWidget;
    backdrop->setObjectName(QStringLiteral("alertBackdrop"));
    AppStyle::setBackground(*backdrop, AppStyle::dimming());
    auto* outer = new QVBoxLayout(backdrop);
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("alertCard"));
    AppStyle::setBackground(*card, AppStyle::raisedSurface(), 14);
    card->setMaximumWidth(300);
    auto* column = new QVBoxLayout(card);
    for (const auto& [text, bold] : {std::pair{m_title, true}, std::pair{m_message, false}}) {
        if (!text) {
            continue;
        }
        auto* label = new QLabel(*text);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        AppStyle::setTextColor(*label, AppStyle::text());
        if (bold) {
            QFont font = label->font();
            font.setBold(true);
            label->setFont(font);
        }
        column->addWidget(label);
    }
    for (std::size_t index = 0; index < m_actions.size(); ++index) {
        const Action& action = m_actions[index];
        auto* button = new QPushButton(action.title);
        button->setFlat(true);
        button->setMinimumHeight(44);
        QFont font = button->font();
        font.setBold(action.style == ActionStyle::cancel);
        button->setFont(font);
        AppStyle::setButtonLook(
            *button, {.title = action.style == ActionStyle::destructive ? AppStyle::destructive() : m_tintColor,
                      .padding = {10, 10, 10, 10}});
        connect(button, &QPushButton::clicked, this, [this, index] { choose(index); });
        column->addWidget(button);
    }
    outer->addWidget(card, 0, Qt::AlignCenter);
    return backdrop;
}

QWidget* AlertController::loadSheetView()
{
    std::vector<ActionSheetView::Action> actions;
    for (const Action& action : m_actions) {
        actions.push_back({action.title, action.style == ActionStyle::cancel        ? ActionSheetView::Role::cancel
                                         : action.style == ActionStyle::destructive ? ActionSheetView::Role::destructive
                                                                                    : ActionSheetView::Role::normal});
    }
    auto* sheet = new ActionSheetView(m_title, m_message, std::move(actions), m_tintColor);
    connect(sheet, &ActionSheetView::actionChosen, this, [this](std::size_t index) { choose(index); });
    return sheet;
}
