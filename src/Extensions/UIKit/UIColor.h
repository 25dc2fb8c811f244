#pragma once

#include <QColor>
#include <QString>

// The kit's colours and the colour made from a hexadecimal text.
namespace UIColor {

// "#RRGGBB" or "RRGGBB" (case and surrounding white space ignored); any other length gives 50 % grey.
// The six characters are scanned as one hexadecimal number that may start with "0X" and ends at the
// first character that is no hexadecimal digit.
QColor fromHex(const QString& hex);

// The brand colours from their colour assets, or the fallback when the asset is missing; made once.
const QColor& green();
const QColor& gray02();
const QColor& gray08();
const QColor& lime();

// The brand pink, "#E30C80": the tab bar's tint and every pink accent of the screens.
const QColor& pink();

} // namespace UIColor
