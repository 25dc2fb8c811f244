#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;

// A system alert of the declarative screens: a title, a message and its buttons.
struct Alert {
    struct Action {
        enum class Role { normal, cancel };

        QString title;
        Role role = Role::normal;
        std::function<void()> handler; // runs after the alert has closed; may be empty
    };

    QString title;
    QString message;
    std::vector<Action> actions;
};

// Shows alerts over a screen. The desktop version is a window-modal message box; tests record them.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    // Returns at once; the tapped action's handler runs later on the main queue.
    virtual void present(const Alert& alert, QWidget* over) = 0;
};

class MessageBoxAlertPresenter final : public AlertPresenter {
public:
    void present(const Alert& alert, QWidget* over) override;
    static MessageBoxAlertPresenter& shared();
};
