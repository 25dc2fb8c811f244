#pragma once

#include "UIComponents/Framework/ViewController.h"
#include "UIComponents/Style/AppStyle.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// An alert or an action sheet: an optional title and message over a column of buttons, presented over the
// screen. Choosing a button dismisses the controller, then runs that button's handler.
class AlertController final : public ViewController {
    Q_OBJECT

public:
    enum class Style { alert, actionSheet };
    enum class ActionStyle { defaultStyle, cancel, destructive };

    struct Action {
        QString title;
        ActionStyle style = ActionStyle::defaultStyle;
        std::function<void()> handler;
    };

    AlertController(std::optional<QString> title, std::optional<QString> message, Style style,
                    QObject* parent = nullptr);

    const std::optional<QString>& alertTitle() const { return m_title; }
    const std::optional<QString>& message() const { return m_message; }
    void setTintColor(const QColor& color) { m_tintColor = color; }
    QColor tintColor() const { return m_tintColor; }

    void addAction(Action action);
    const std::vector<Action>& actions() const { return m_actions; }
    // What a tap on the button of that title does; false when there is no such button.
    bool chooseAction(const QString& title);

    // Escape chooses the cancel action, or an alert's only action; Enter the only action, when there is one.
    bool cancelFromKeyboard() override;
    bool acceptFromKeyboard() override;

    // Presents an alert or sheet on `presenter`, over its screen.
    static void show(ViewController& presenter, std::unique_ptr<AlertController> alert,
                     std::function<void()> completion = {});

protected:
    QWidget* loadView() override;

private:
    // The actions as the drawn sheet or alert takes them.
    template <typename Surface> std::vector<typename Surface::Action> surfaceActions() const;
    void choose(std::size_t index);

    std::optional<QString> m_title;
    std::optional<QString> m_message;
    Style m_style;
    QColor m_tintColor = AppStyle::text();
    std::vector<Action> m_actions;
    bool m_chosen = false;
};
