#pragma once

#include "Models/InputType.h"

#include <QWidget>

class QLabel;

// One tag of the theme detail's "You need" list: a checkmark and "<title> photo" in a white capsule
// outline, 32 points high.
class InputTagView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int height = 32;

    explicit InputTagView(InputType inputType, QWidget* parent = nullptr);

    // The tag's localised text, with the input type's title in place of the placeholder.
    static QString text(InputType inputType);
    QLabel* label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_label;
};
