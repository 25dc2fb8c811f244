/*
 * Computes the colours and font of the capsule buttons, with the pressed colour derived from the
 * scheme's colour rather than stored.
 */
#include "UIComponents/Styles/CapsuleButtonStyle.h"

#include "Extensions/UIKit/UIColor.h"

#include <QApplication>

#include <algorithm>

QColor CapsuleButtonStyle::color(Scheme scheme)
{
    switch (scheme) {
    case Scheme::pink:
        return UIColor::pink();
    case Scheme::green:
        return QColor(62, 209, 112);
    }
    return {};
}

// Adds -0.2, or 51 of 255, to each component while pressed and clamps at 0 and 1: green (62, 209,
// 112) becomes (11, 158, 61). Alpha is kept.
QColor CapsuleButtonStyle::backgroundColor(bool pressed) const
{
    const QColor base = color(scheme);
    const double brightness = pressed ? pressedBrightness : 0;
    const auto adjust = [brightness](float component) { return std::clamp(component + brightness, 0.0, 1.0); };
    return QColor::fromRgbF(static_cast<float>(adjust(base.redF())), static_cast<float>(adjust(base.greenF())),
                            static_cast<float>(adjust(base.blueF())), base.alphaF());
}

QString CapsuleButtonStyle::fontName()
{
    const QString weight = QStringLiteral("semiBold");
    return QStringLiteral("Fredoka-") + weight.left(1).toUpper() + weight.mid(1).toLower();
}

QFont CapsuleButtonStyle::font()
{
    QFont font = QApplication::font();
    // Only the part before the dash, "Fredoka", is a family; the application's family follows as
    // the fallback. The weight is set separately.
    font.setFamilies({fontName().section(QLatin1Char('-'), 0, 0), QApplication::font().family()});
    font.setWeight(QFont::DemiBold);
    font.setPixelSize(fontSize);
    return font;
}
