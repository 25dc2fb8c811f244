/*
 * Translates an alert description into an overlay covering the whole window of a given widget.
 * Titles and roles go to the overlay, handlers stay in a callback, and the button's index joins
 * the two again.
 */
#include "UIComponents/Framework/AlertPresenter.h"

#include "UIComponents/ActionSheet/ActionSheetView.h"
#include "UIComponents/Framework/AlertView.h"
#include "UIComponents/Style/AppStyle.h"

#include <QWidget>

namespace {

// The app's own alert and action sheet over the whole window of the widget they are shown over, as the
// phone lays its system alerts over the screen.
class WindowAlertPresenter final : public AlertPresenter {
public:
    // The widget must not be null, since its window is looked up at once.
    void present(QWidget* over, Alert alert) override
    {
        QWidget& window = *over->window();
        // Empty texts become absent ones, the form the overlays take for no title or message.
        const auto text = [](const QString& value) { return value.isEmpty() ? std::nullopt : std::optional(value); };
        std::vector<std::function<void()>> handlers;
        for (auto& action : alert.actions) {
            // Empty handlers are kept too, so positions still match the buttons. Moving them out
            // leaves the titles and roles that actionsOf reads.
            handlers.push_back(std::move(action.handler));
        }
        // The callback owns the handlers, so they outlive this call and its alert parameter.
        const auto run = [handlers = std::move(handlers)](std::size_t index) {
            if (handlers[index]) {
                handlers[index]();
            }
        };
        if (alert.style == Alert::Style::confirmationDialog) {
            ActionSheetView::showOver(window, text(alert.title), text(alert.message), actionsOf<ActionSheetView>(alert),
                                      AppStyle::text(), run);
            return;
        }
        AlertView::showOver(window, text(alert.title), text(alert.message), actionsOf<AlertView>(alert),
                            AppStyle::text(), run);
    }

private:
    template <typename Surface> static std::vector<typename Surface::Action> actionsOf(const Alert& alert)
    {
        std::vector<typename Surface::Action> actions;
        for (const AlertAction& action : alert.actions) {
            actions.push_back({action.title, action.role == AlertAction::Role::cancel ? Surface::Role::cancel
                                                                                      : Surface::Role::normal});
        }
        return actions;
    }
};

} // namespace

std::shared_ptr<AlertPresenter> AlertPresenter::desktop()
{
    // Created on the first call and shared by later ones; it holds no state between alerts.
    static const auto presenter = std::make_shared<WindowAlertPresenter>();
    return presenter;
}
