/*
 * Lays out a panel of choices at the bottom of an overlay: title, message and ordinary actions
 * share one card, and cancel actions go into a second card below it. A click emits actionChosen
 * with the action's index in the list passed in, whichever card holds the button, and m_buttons
 * follows the same order. escapeButton and enterButton pick the button that stands for each key,
 * and showOver creates a sheet and hands it to ChoiceOverlay with the caller's callback.
 */
#include "UIComponents/ActionSheet/ActionSheetView.h"

#include "UIComponents/Style/AppFont.h"
#include "UIComponents/Style/AppStyle.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int rowHeight = 56;
constexpr int cardRadius = 14;
constexpr int panelMargin = 12;

QLabel* makeText(const QString& text, bool bold, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Keeps characters that look like markup as they were typed; a label would otherwise try to
    // detect rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(
        AppFont::named(bold ? QStringLiteral("SFProDisplay-Semibold") : QStringLiteral("SFProDisplay-Regular"), 13));
    AppStyle::setTextColor(*label, AppStyle::faintText());
    return label;
}

QFrame* makeSeparator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("separator"));
    line->setFixedHeight(1);
    AppStyle::setBackground(*line, AppStyle::separator());
    return line;
}

// Margins and spacing are zero so that rows and separators touch. Rows are added later through the
// card's layout, which therefore has to exist from the start.
QWidget* makeCard(QWidget* parent)
{
    auto* card = new QWidget(parent);
    card->setObjectName(QStringLiteral("actionSheetCard"));
    AppStyle::setBackground(*card, AppStyle::raisedSurface(), cardRadius);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return card;
}

} // namespace

ActionSheetView::ActionSheetView(std::optional<QString> title, std::optional<QString> message,
                                 std::vector<Action> actions, const QColor& tint, QWidget* parent)
    : ChoiceOverlay(parent)
    , m_panel(new QWidget(this))
{
    setObjectName(QStringLiteral("actionSheet"));
    m_panel->setObjectName(QStringLiteral("actionSheetPanel"));
    AppStyle::setBackground(*m_panel, AppStyle::sheetBackground(), 16, AppStyle::RoundedCorners::top);
    auto* panelColumn = new QVBoxLayout(m_panel);
    panelColumn->setContentsMargins(panelMargin, panelMargin, panelMargin, AppStyle::safeAreaBottomInset);
    panelColumn->setSpacing(8);

    QWidget* choices = makeCard(m_panel);
    // Made at the first cancel action, so a sheet without one gets no empty second card.
    QWidget* cancelCard = nullptr;
    // True once the choices card has content, which decides where separators go. With a title and
    // actions A and B the card reads title, line, A, line, B; without texts it reads A, line, B.
    bool rowAbove = false;
    if (title || message) {
        auto* texts = new QWidget(choices);
        auto* textColumn = new QVBoxLayout(texts);
        textColumn->setContentsMargins(16, 12, 16, 12);
        textColumn->setSpacing(4);
        if (title) {
            textColumn->addWidget(makeText(*title, true, texts));
        }
        if (message) {
            textColumn->addWidget(makeText(*message, false, texts));
        }
        choices->layout()->addWidget(texts);
        rowAbove = true;
    }
    // Sized in advance so each button can be stored at its action's index, independent of the card
    // it goes into.
    m_buttons.resize(actions.size(), nullptr);
    for (std::size_t index = 0; index < actions.size(); ++index) {
        const Action& action = actions[index];
        const bool cancel = action.role == Role::cancel;
        QWidget* card = choices;
        if (cancel) {
            cancelCard = cancelCard != nullptr ? cancelCard : makeCard(m_panel);
            card = cancelCard;
        }
        auto* button = new QPushButton(action.title, card);
        button->setFlat(true);
        button->setFixedHeight(rowHeight);
        button->setFont(AppFont::named(
            cancel ? QStringLiteral("SFProDisplay-Semibold") : QStringLiteral("SFProDisplay-Regular"), 18));
        AppStyle::setButtonLook(*button, {.title = action.role == Role::destructive ? AppStyle::destructive() : tint,
                                          .cornerRadius = cardRadius,
                                          .pressedFill = AppStyle::separator()});
        // The index is captured by value because the loop variable changes; the sheet as context
        // ends the connection with it.
        connect(button, &QPushButton::clicked, this, [this, index] { emit actionChosen(index); });
        if (!cancel && rowAbove) {
            card->layout()->addWidget(makeSeparator(card));
        }
        // Updated after the separator test, so the first row of a card without texts has no line
        // above it. A cancel row leaves the flag alone, as it sits in the other card.
        rowAbove = rowAbove || !cancel;
        card->layout()->addWidget(button);
        m_buttons[index] = button;
        if (cancel) {
            // With several cancel actions the last one becomes the Escape button.
            m_cancelButton = button;
        }
    }
    if (choices->layout()->count() > 0) {
        panelColumn->addWidget(choices);
    } else {
        // With neither texts nor ordinary actions the card is empty. It remains a child of the
        // panel outside its layout, so it is hidden to keep it from showing.
        choices->hide();
    }
    if (cancelCard != nullptr) {
        panelColumn->addWidget(cancelCard);
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Takes up the free height above and so pushes the panel to the bottom edge.
    column->addStretch();
    column->addWidget(m_panel);
}

QAbstractButton* ActionSheetView::escapeButton() const
{
    // Null when the actions include no cancel role.
    return m_cancelButton;
}

QAbstractButton* ActionSheetView::enterButton() const
{
    // The entry the keyboard is on, as Space would press it; else the only one.
    const auto focused = std::ranges::find_if(m_buttons, [](const QPushButton* button) { return button->hasFocus(); });
    if (focused != m_buttons.end()) {
        return *focused;
    }
    // With several entries and none focused there is no obvious choice, so the result is null, as
    // it is for an empty list.
    return m_buttons.size() == 1 ? m_buttons.front() : nullptr;
}

ActionSheetView* ActionSheetView::showOver(QWidget& window, std::optional<QString> title,
                                           std::optional<QString> message, std::vector<Action> actions,
                                           const QColor& tint, std::function<void(std::size_t)> chosen)
{
    // The window is the sheet's parent and so owns it; the pointer returned to the caller carries
    // no ownership.
    auto* sheet = new ActionSheetView(std::move(title), std::move(message), std::move(actions), tint, &window);
    ChoiceOverlay::showOver(*sheet, window, std::move(chosen));
    return sheet;
}
