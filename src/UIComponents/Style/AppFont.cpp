/*
 * Builds a QFont from a PostScript name: named() splits the name at its first dash, familyOf()
 * turns the front part into a family name and weightOf() turns the rest into a weight.
 */
#include "UIComponents/Style/AppFont.h"

#include <QFontDatabase>

#include <array>
#include <utility>

namespace AppFont {

namespace {

QString familyOf(const QString& prefix)
{
    // The PostScript prefix has no spaces but the family name does; other prefixes, such as
    // "Fredoka", pass through as they are.
    if (prefix == QLatin1String("SFProDisplay")) {
        return QStringLiteral("SF Pro Display");
    }
    return prefix;
}

QFont::Weight weightOf(const QString& style)
{
    // The comparison is case-sensitive, hence the two spellings of semibold. An unknown or empty
    // style ends as Normal.
    static constexpr std::array weights{
        std::pair{"Thin", QFont::Thin},         std::pair{"Ultralight", QFont::ExtraLight},
        std::pair{"Light", QFont::Light},       std::pair{"Regular", QFont::Normal},
        std::pair{"Medium", QFont::Medium},     std::pair{"Semibold", QFont::DemiBold},
        std::pair{"SemiBold", QFont::DemiBold}, std::pair{"Bold", QFont::Bold},
        std::pair{"Heavy", QFont::ExtraBold},   std::pair{"Black", QFont::Black},
    };
    for (const auto& [name, weight] : weights) {
        if (style == QLatin1String(name)) {
            return weight;
        }
    }
    return QFont::Normal;
}

} // namespace

QFont named(const QString& postScriptName, double pointSize)
{
    const qsizetype dash = postScriptName.indexOf(QLatin1Char('-'));
    const QString family = familyOf(dash < 0 ? postScriptName : postScriptName.left(dash));
    const QString style = dash < 0 ? QString() : postScriptName.mid(dash + 1);

    QFont font =
        QFontDatabase::hasFamily(family) ? QFont(family) : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // QFont needs a pixel size above zero, so 0.3, which rounds to 0, becomes 1.
    font.setPixelSize(qMax(1, qRound(pointSize)));
    font.setWeight(weightOf(style));
    return font;
}

} // namespace AppFont
