/*
 * Formats doubles and sizes as log text, both sides of a size going through the number form.
 */
#include "Platform/Foundation/TextFormat.h"

#include <QLocale>

#include <cmath>

namespace TextFormat {

QString real(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Infinities, NaN and exponent forms such as "1e+20" get no suffix.
    if (std::isfinite(value) && !text.contains('.') && !text.contains('e')) {
        text += QStringLiteral(".0");
    }
    return text;
}

QString size(const QSizeF& size)
{
    return QStringLiteral("(%1, %2)").arg(real(size.width()), real(size.height()));
}

} // namespace TextFormat
