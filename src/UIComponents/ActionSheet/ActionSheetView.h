#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QPushButton;

// The choice of actions that rises from the window's bottom edge, as on the phone: over the dimmed screen a
// panel spanning the whole width holds an optional title and message over the actions, and the cancel
// action apart at the bottom, above the safe area. A tap on the dimmed screen does nothing: only an action
// closes the sheet.
class ActionSheetView final : public QWidget {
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

    // Covers `window` with the sheet, following its size, until the sheet is deleted; one of the actions
    // then closes the sheet and reports the chosen action's index. The sheet holds the keyboard while it
    // shows: Escape chooses the cancel action, Enter the only one.
    static ActionSheetView* showOver(QWidget& window, std::optional<QString> title, std::optional<QString> message,
                                     std::vector<Action> actions, const QColor& tint,
                                     std::function<void(std::size_t)> chosen);

signals:
    // The index, in the given actions, of the tapped one.
    void actionChosen(std::size_t index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_panel = nullptr;
    std::vector<QPushButton*> m_buttons;
    QPushButton* m_cancelButton = nullptr;
};
