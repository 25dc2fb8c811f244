/*
 * Plays the button's haptic pattern on a mouse press, once QPushButton has handled it, and
 * refreshes layout on retitling.
 */
#include "UIComponents/Buttons/HapticButton.h"

HapticButton::HapticButton(QWidget* parent)
    : QPushButton(parent)
{
}

void HapticButton::setTitle(const QString& title)
{
    setText(title);
    updateGeometry();
}

void HapticButton::mousePressEvent(QMouseEvent* event)
{
    QPushButton::mousePressEvent(event);
    m_hapticFeedbackManager.generate(m_hapticFeedback);
}
