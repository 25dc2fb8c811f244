#pragma once

#include "UIComponents/Styles/GrowingCircleButtonStyle.h"

#include <QAbstractButton>
#include <QVariantAnimation>

// An icon button drawn in a GrowingCircleButtonStyle; the icon is drawn at the button's icon size.
class GrowingCircleButton final : public QAbstractButton {
    Q_OBJECT

public:
    explicit GrowingCircleButton(GrowingCircleButtonStyle style, QWidget* parent = nullptr);

    // The label's current scale, animated between 1 and 1.2 as the button is pressed and released.
    double labelScale() const { return m_labelScale; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void animateTo(double scale);

    GrowingCircleButtonStyle m_style;
    QVariantAnimation m_scaleAnimation;
    double m_labelScale = 1;
};
