/*
 * Builds a gradient for the requested style from one shared pink, with the line and its colour
 * stops given as fractions of the filled shape.
 */
#include "UIComponents/Styles/LinearGradient.h"

#include "UIComponents/Style/AppStyle.h"
#include "UIComponents/Styles/CapsuleButtonStyle.h"

namespace LinearGradient {

QLinearGradient style(GradientStyle style)
{
    const QColor pink = CapsuleButtonStyle::color(CapsuleButtonStyle::Scheme::pink);
    QLinearGradient gradient;
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    switch (style) {
    case GradientStyle::accent:
        gradient.setStart(0, 0.5);
        gradient.setFinalStop(1, 0.5);
        gradient.setStops({{0.0, pink}, {1.0, QColor(154, 0, 255)}});
        break;
    case GradientStyle::background: {
        // Both copies keep the pink's colour and change only its alpha, so from 0.5 to 1 the pink
        // fades from 30% to nothing without shifting hue.
        QColor faintPink = pink;
        faintPink.setAlphaF(0.3f);
        QColor clearPink = pink;
        clearPink.setAlphaF(0);
        gradient.setStart(0, 0);
        gradient.setFinalStop(1, 1);
        gradient.setStops({{0.0, AppStyle::navyBackground()}, {0.5, faintPink}, {1.0, clearPink}});
        break;
    }
    }
    return gradient;
}

} // namespace LinearGradient
