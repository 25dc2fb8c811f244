#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

// One button of an alert or confirmation dialog.
struct AlertAction {
    enum class Role { normal, cancel };

    QString title;
    Role role = Role::normal;
    std::function<void()> handler{}; // none: the button only closes the alert
};

// An alert (title, message, buttons) or a confirmation dialog offering a choice of actions.
struct Alert {
    enum class Style { alert, confirmationDialog };

    Style style = Style::alert;
    QString title;
    QString message;
    std::vector<AlertAction> actions;
};

// Shows the alerts of declarative screens. The chosen action's handler runs after the alert has closed.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    virtual void present(QWidget* over, Alert alert) = 0;

    // The app's alerts and action sheets, laid over the whole window of the given widget. An alert holds the
    // keyboard while it shows: Escape takes its cancel button (or its only one), Enter its only button.
    static std::shared_ptr<AlertPresenter> desktop();
};
