#include "UIComponents/Styles/GrowingCircleButtonStyle.h"

#include <QPointF>

QEasingCurve GrowingCircleButtonStyle::easing()
{
    // The platform's ease-out: a cubic Bézier through (0, 0), (0.58, 1), (1, 1).
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}
