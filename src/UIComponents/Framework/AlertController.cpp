/*
 * Holds the texts and actions of an alert or sheet, builds the matching overlay on demand and acts
 * on the index it reports. Taps, keys and calls by title all end in choose, which accepts one
 * choice, dismisses the controller and hands the action's handler to the dismissal. Positions in
 * the overlay and in the action list must therefore agree.
 */
#include "UIComponents/Framework/AlertController.h"

#include "UIComponents/ActionSheet/ActionSheetView.h"
#include "UIComponents/Framework/AlertView.h"

#include <QAbstractButton>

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
            // With duplicate titles the first one is taken. The result is true even if an earlier
            // choice makes this one do nothing.
            return true;
        }
    }
    return false;
}

bool AlertController::cancelFromKeyboard()
{
    const auto cancel = std::ranges::find(m_actions, ActionStyle::cancel, &Action::style);
    if (cancel != m_actions.end()) {
        choose(static_cast<std::size_t>(cancel - m_actions.begin()));
        return true;
    }
    // An alert's only button is its way out; a sheet without a cancel action stays.
    return m_style == Style::alert && acceptFromKeyboard();
}

bool AlertController::acceptFromKeyboard()
{
    // What the drawn alert or sheet names for Enter: its focused entry for a sheet, the only button.
    auto* surface = isViewLoaded() ? qobject_cast<ChoiceOverlay*>(view()) : nullptr;
    QAbstractButton* button = surface != nullptr ? surface->enterButton() : nullptr;
    if (button == nullptr) {
        return false;
    }
    // Clicking the button takes the same path as a tap: the overlay emits its index and choose
    // handles it.
    button->click();
    return true;
}

void AlertController::choose(std::size_t index)
{
    // A second tap while the first dismissal is under way does nothing.
    if (m_chosen) {
        return;
    }
    // Set before dismissing and not reset, so one controller serves a single choice.
    m_chosen = true;
    // The handler is copied into the callback, which can then run without touching this
    // controller.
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

template <typename Surface> std::vector<typename Surface::Action> AlertController::surfaceActions() const
{
    std::vector<typename Surface::Action> actions;
    for (const Action& action : m_actions) {
        // Order is kept and no action is skipped, so an index from the overlay is valid in
        // m_actions. Handlers stay here.
        actions.push_back({action.title, action.style == ActionStyle::cancel        ? Surface::Role::cancel
                                         : action.style == ActionStyle::destructive ? Surface::Role::destructive
                                                                                    : Surface::Role::normal});
    }
    return actions;
}

QWidget* AlertController::loadView()
{
    ChoiceOverlay* view = nullptr;
    if (m_style == Style::actionSheet) {
        // The overlay gets a snapshot of the actions; one added after this point has no button in
        // it.
        view = new ActionSheetView(m_title, m_message, surfaceActions<ActionSheetView>(), m_tintColor);
    } else {
        view = new AlertView(m_title, m_message, surfaceActions<AlertView>(), m_tintColor);
    }
    connect(view, &ChoiceOverlay::actionChosen, this, [this](std::size_t index) { choose(index); });
    return view;
}
