#pragma once

#include "UIComponents/Framework/ChoiceOverlay.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QPushButton;

// The choice of actions that rises from the window's bottom edge, as on the phone: over the dimmed screen a
// panel spanning the whole width holds an optional title and message over the actions, and the cancel
// action apart at the bottom, above the safe area. Escape takes the cancel action, Enter the focused one
// (or the only one).
class ActionSheetView final : public ChoiceOverlay {
    Q_OBJECT

public:
    enum class Role { normal, cancel, destructive };
    struct Action {
        QString title;
        Role role = Role::normal;
    };

    ActionSheetView(std::optional<QString> title, std::optional<QString> message, std::vector<Action> actions,
                    const QColor& tint, QWidget* parent = nullptr);

    // The actions' buttons, in the order of the given actions.
    const std::vector<QPushButton*>& buttons() const { return m_buttons; }
    // The button of the cancel action; none without one.
    QPushButton* cancelButton() const { return m_cancelButton; }
    // The panel that holds the texts and the buttons.
    QWidget* panel() const { return m_panel; }
    QAbstractButton* escapeButton() const override;
    QAbstractButton* enterButton() const override;

    // Covers `window` with the sheet until one of the actions closes it and reports its index.
    static ActionSheetView* showOver(QWidget& window, std::optional<QString> title, std::optional<QString> message,
                                     std::vector<Action> actions, const QColor& tint,
                                     std::function<void(std::size_t)> chosen);

private:
    QWidget* m_panel = nullptr;
    std::vector<QPushButton*> m_buttons;
    QPushButton* m_cancelButton = nullptr;
};
