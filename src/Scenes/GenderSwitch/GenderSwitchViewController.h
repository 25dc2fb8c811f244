#pragma once

#include "Models/Gender.h"
#include "Scenes/GenderSwitch/GenderSwitchDelegate.h"
#include "UIComponents/Buttons/HapticButton.h"
#include "UIComponents/Designable/QvDesignableView.h"
#include "UIComponents/Framework/ViewController.h"

#include <QPointer>
#include <QVariantAnimation>

// Two buttons, the baby's own variant on the left and the opposite one on the right, over a highlight
// that slides under the chosen one. Only chooses: the delegate shows the variant.
class GenderSwitchViewController : public ViewController {
    Q_OBJECT

public:
    static constexpr double slideDurationSeconds = 0.2;

    explicit GenderSwitchViewController(QObject* parent = nullptr);

    // Not owned: the switch lives inside the screen that is its delegate.
    GenderSwitchDelegate* delegate() const { return m_delegate; }
    void setDelegate(GenderSwitchDelegate* delegate) { m_delegate = delegate; }

    Gender defaultGender() const { return m_defaultGender; }
    // Sets the left button to the gender and the right one to its opposite.
    void setDefaultGender(Gender gender);

    QvDesignableView* movingView() const { return m_movingView; }
    HapticButton* leftButton() const { return m_leftButton; }
    HapticButton* rightButton() const { return m_rightButton; }
    // The highlight's offset from the left edge, where the running slide ends.
    int leftSelectedConstraint() const { return m_leftSelectedConstraint; }

    void buttonsTapped(HapticButton* sender);

protected:
    QWidget* loadView() override;

private:
    void configure(HapticButton& button, Gender gender);
    void layOut();

    GenderSwitchDelegate* m_delegate = nullptr;
    Gender m_defaultGender = Gender::boy;
    QPointer<QvDesignableView> m_container;
    QPointer<QvDesignableView> m_movingView;
    QPointer<HapticButton> m_leftButton;
    QPointer<HapticButton> m_rightButton;
    bool m_rightChosen = false;
    int m_leftSelectedConstraint = 0;
    double m_highlightOffset = 0;
    QVariantAnimation m_slide;
};
