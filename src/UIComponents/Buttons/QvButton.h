#pragma once

#include "UIComponents/Buttons/HapticButton.h"
#include "UIComponents/Buttons/PulseAnimator.h"

#include <QPointer>

#include <optional>

class QTimer;

// The call-to-action capsule in one of three looks, which can pulse to draw attention (a growing, fading
// copy of itself behind it and a light tick every pulse).
class QvButton : public HapticButton {
    Q_OBJECT

public:
    enum class Template { green = 0, gray = 1, white = 2 };
    static std::optional<Template> templateFromRawValue(int rawValue);

    struct Look {
        QColor titleColor;
        QColor backgroundColor;
        QString fontName;
        double fontSize = 0;
    };
    static Look look(Template buttonTemplate);

    explicit QvButton(QWidget* parent = nullptr);
    ~QvButton() override;

    Template buttonTemplate() const { return m_template; }
    // Applies the look again.
    void setTemplate(Template buttonTemplate);
    // The integer the interface files set: 2 white, 1 gray, anything else green.
    int templateAdapter() const { return static_cast<int>(m_template); }
    void setTemplateAdapter(int rawValue);

    QColor titleColor() const { return m_titleColor; }
    QColor backgroundColor() const { return m_backgroundColor; }
    // Half the height: a capsule.
    double cornerRadius() const { return height() / 2.0; }

    // The interval is both the length of one pulse and the period of the tick. Starting again replaces the
    // running pulse; without a parent view nothing is shown and nothing ticks.
    void startPulseAnimation(double intervalSeconds);
    void stopPulseAnimation();
    bool isHapticTimerActive() const;
    PulseAnimator* pulseAnimator() const { return m_pulseAnimator; }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void applyLook();
    void applyCommonStyle();
    void applyStyle(const Look& look);
    // The pulse goes with the button wherever a layout pass puts it.
    void placePulse();

    Template m_template = Template::green;
    QColor m_titleColor;
    QColor m_backgroundColor;
    bool m_lastEnableState = true;
    QTimer* m_hapticTimer;
    QPointer<PulseAnimator> m_pulseAnimator;
};
