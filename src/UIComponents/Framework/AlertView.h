#pragma once

#include "UIComponents/Framework/ChoiceOverlay.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QPushButton;

// The system alert as the phone draws it: over the dimmed screen a card in the middle holds an optional
// title and message over its buttons, two side by side, more one above the other. The cancel button's
// title is bold. Escape takes the cancel button, or the only one; Enter the only button (two or more are
// equal).
class AlertView final : public ChoiceOverlay {
    Q_OBJECT

public:
    static constexpr int cardWidth = 270;

    enum class Role { normal, cancel, destructive };
    struct Action {
        QString title;
        Role role = Role::normal;
    };

    AlertView(std::optional<QString> title, std::optional<QString> message, std::vector<Action> actions,
              const QColor& tint, QWidget* parent = nullptr);

    // The actions' buttons, in the order of the given actions.
    const std::vector<QPushButton*>& buttons() const { return m_buttons; }
    QWidget* card() const { return m_card; }
    QAbstractButton* escapeButton() const override;
    QAbstractButton* enterButton() const override;

    // Covers `window` with the alert until one of its buttons closes it and reports its index.
    static AlertView* showOver(QWidget& window, std::optional<QString> title, std::optional<QString> message,
                               std::vector<Action> actions, const QColor& tint,
                               std::function<void(std::size_t)> chosen);

private:
    QWidget* m_card = nullptr;
    std::vector<QPushButton*> m_buttons;
    QPushButton* m_cancelButton = nullptr;
};
