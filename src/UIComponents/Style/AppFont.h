#pragma once

#include <QFont>
#include <QString>

// The fonts the screens name by their PostScript names ("SFProDisplay-Bold", "Fredoka-SemiBold"). The name
// gives a family and a weight; when the family is not installed the system font of the same size and
// weight stands in. Sizes are in points, one point a pixel.
namespace AppFont {

QFont named(const QString& postScriptName, double pointSize);

} // namespace AppFont
