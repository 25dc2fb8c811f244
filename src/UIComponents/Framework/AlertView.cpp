/*
 * Builds a centred card of optional texts over a set of buttons and reports a click as the index
 * of its action. The constructor does all the building and records the buttons, from which the
 * Escape and Enter choices are later derived. Showing it over a window and delivering the choice
 * is left to the base overlay.
 */
#include "UIComponents/Framework/AlertView.h"

#include "UIComponents/Style/AppFont.h"
#include "UIComponents/Style/AppStyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shared by the card and its buttons, so their corners curve alike.
constexpr int cardRadius = 14;

QLabel* makeText(const QString& text, bool isTitle, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // By default a label guesses the format, and a text containing tags would be rendered as
    // markup.
    label->setTextFormat(Qt::PlainText);
    // The card's width is fixed, so a long text wraps and makes the card taller.
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(isTitle ? AppFont::named(QStringLiteral("SFProDisplay-Semibold"), 17)
                           : AppFont::named(QStringLiteral("SFProDisplay-Regular"), 13));
    AppStyle::setTextColor(*label, AppStyle::text());
    return label;
}

QFrame* makeSeparator(Qt::Orientation orientation, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("separator"));
    if (orientation == Qt::Horizontal) {
        // Only the thickness is fixed; the layout stretches the line along its other direction.
        line->setFixedHeight(1);
    } else {
        line->setFixedWidth(1);
    }
    AppStyle::setBackground(*line, AppStyle::separator());
    return line;
}

} // namespace

AlertView::AlertView(std::optional<QString> title, std::optional<QString> message, std::vector<Action> actions,
                     const QColor& tint, QWidget* parent)
    : ChoiceOverlay(parent)
    , m_card(new QWidget(this))
{
    setObjectName(QStringLiteral("alert"));
    m_card->setObjectName(QStringLiteral("alertCard"));
    m_card->setFixedWidth(cardWidth);
    AppStyle::setBackground(*m_card, AppStyle::raisedSurface(), cardRadius);
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // An absent text and an empty one count alike. If neither text is shown, the whole block is
    // left out with its margins, and the card starts at the first separator.
    const auto isShown = [](const std::optional<QString>& text) { return text && !text->isEmpty(); };
    if (isShown(title) || isShown(message)) {
        auto* texts = new QWidget(m_card);
        auto* textColumn = new QVBoxLayout(texts);
        textColumn->setContentsMargins(16, 20, 16, 18);
        textColumn->setSpacing(4);
        if (isShown(title)) {
            textColumn->addWidget(makeText(*title, true, texts));
        }
        if (isShown(message)) {
            textColumn->addWidget(makeText(*message, false, texts));
        }
        column->addWidget(texts);
    }

    // Creates the button for one action and records it. The tint is captured by reference, which
    // holds because this lambda is used only inside the constructor.
    const auto makeButton = [this, &tint](const Action& action, std::size_t index) {
        const bool cancel = action.role == Role::cancel;
        auto* button = new QPushButton(action.title, m_card);
        button->setFlat(true);
        button->setFixedHeight(AppStyle::minimumTapSide);
        button->setFont(AppFont::named(
            cancel ? QStringLiteral("SFProDisplay-Semibold") : QStringLiteral("SFProDisplay-Regular"), 17));
        AppStyle::setButtonLook(*button, {.title = action.role == Role::destructive ? AppStyle::destructive() : tint,
                                          .cornerRadius = cardRadius,
                                          .pressedFill = AppStyle::separator()});
        // The index is captured by value, as the click comes long after the loop variable is gone.
        connect(button, &QPushButton::clicked, this, [this, index] { emit actionChosen(index); });
        m_buttons.push_back(button);
        // With several cancel actions, the first one answers Escape.
        if (cancel && m_cancelButton == nullptr) {
            m_cancelButton = button;
        }
        return button;
    };
    // Two buttons share one row, as on the phone; any other number stack up.
    if (actions.size() == 2) {
        column->addWidget(makeSeparator(Qt::Horizontal, m_card));
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        // The given order is kept, so a cancel action does not move to a particular side.
        row->addWidget(makeButton(actions[0], 0));
        row->addWidget(makeSeparator(Qt::Vertical, m_card));
        row->addWidget(makeButton(actions[1], 1));
        column->addLayout(row);
    } else {
        // Without actions this adds nothing, and both key lookups then return null.
        for (std::size_t index = 0; index < actions.size(); ++index) {
            column->addWidget(makeSeparator(Qt::Horizontal, m_card));
            column->addWidget(makeButton(actions[index], index));
        }
    }

    auto* centre = new QVBoxLayout(this);
    centre->addWidget(m_card, 0, Qt::AlignCenter);
}

QAbstractButton* AlertView::escapeButton() const
{
    // A cancel button wins whatever the number of buttons. Two normal buttons and no cancel give
    // null, as Escape could not tell which one is meant.
    if (m_cancelButton != nullptr) {
        return m_cancelButton;
    }
    return enterButton();
}

QAbstractButton* AlertView::enterButton() const
{
    // The role does not matter here: a lone cancel button answers Enter as well as Escape.
    return m_buttons.size() == 1 ? m_buttons.front() : nullptr;
}

AlertView* AlertView::showOver(QWidget& window, std::optional<QString> title, std::optional<QString> message,
                               std::vector<Action> actions, const QColor& tint, std::function<void(std::size_t)> chosen)
{
    // The window becomes the parent and so owns the alert; the returned pointer carries no
    // ownership.
    auto* alert = new AlertView(std::move(title), std::move(message), std::move(actions), tint, &window);
    ChoiceOverlay::showOver(*alert, window, std::move(chosen));
    return alert;
}
