#pragma once

#include "UIComponents/Buttons/HapticFeedbackManager.h"

#include <QPushButton>

// A button that ticks when a press begins, whether or not the press ends as a click.
class HapticButton : public QPushButton {
    Q_OBJECT

public:
    explicit HapticButton(QWidget* parent = nullptr);

    HapticFeedback hapticFeedback() const { return m_hapticFeedback; }
    void setHapticFeedback(HapticFeedback feedback) { m_hapticFeedback = feedback; }
    // Titles change at once, never animated.
    void setTitle(const QString& title);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    HapticFeedbackManager& hapticFeedbackManager() { return m_hapticFeedbackManager; }

private:
    HapticFeedback m_hapticFeedback = HapticFeedback::light;
    HapticFeedbackManager m_hapticFeedbackManager;
};
