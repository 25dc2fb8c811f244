#pragma once

#include <QWidget>

#include <functional>

class QAbstractButton;

// A choice laid over the whole of a window, as the phone lays its alerts and action sheets over its
// screen: the dimmed screen under a panel of buttons. A tap on the dimmed screen does nothing; only a
// button closes the choice. While it shows it holds the keyboard: Escape and Enter click the buttons the
// kind of choice names for them.
class ChoiceOverlay : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    // What Escape and Enter click; none lets the key go on to the focused control.
    virtual QAbstractButton* escapeButton() const = 0;
    virtual QAbstractButton* enterButton() const = 0;

    // Covers `window` with `overlay`, following its size, until one of its buttons reports its action: the
    // overlay then goes (deleted later) and `chosen` runs with the action's index, as after a dismissal.
    // Input to the window waits out the overlay's coming in, as it waits out a presentation's.
    static void showOver(ChoiceOverlay& overlay, QWidget& window, std::function<void(std::size_t)> chosen);

signals:
    // The index, in the given actions, of the tapped one.
    void actionChosen(std::size_t index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
