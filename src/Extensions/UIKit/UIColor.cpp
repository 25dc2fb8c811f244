/*
 * Makes colours from hexadecimal text or from the asset catalogue. Each named colour is built on
 * the first call of its function and kept in a local static, so later calls return a reference to
 * the same object and do not look at the catalogue again.
 */
#include "Extensions/UIKit/UIColor.h"

#include "Platform/Foundation/AssetImage.h"

namespace UIColor {

namespace {

// Expects upper-case text, which `fromHex` provides; a lower-case digit would end the scan.
std::uint64_t scanHexadecimal(QStringView text)
{
    if (text.startsWith(QLatin1String("0X"))) {
        text = text.mid(2);
    }
    std::uint64_t value = 0;
    for (const QChar character : text) {
        // The position in the string is the digit's value, so "1A" gives 1 * 16 + 10 = 26.
        const int digit = QStringLiteral("0123456789ABCDEF").indexOf(character);
        if (digit < 0) {
            break;
        }
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return value;
}

QColor fromAsset(const char* name, const QColor& fallback)
{
    return AssetCatalog::color(QString::fromLatin1(name)).value_or(fallback);
}

} // namespace

QColor fromHex(const QString& hex)
{
    // Trimming comes first so that a "#" after leading white space is still found at the start.
    QString text = hex.trimmed().toUpper();
    if (text.startsWith(QLatin1Char('#'))) {
        text.remove(0, 1);
    }
    if (text.size() != 6) {
        return QColor::fromRgbF(0.5F, 0.5F, 0.5F);
    }
    // A "0X" counts towards the six characters: "0X12FF" scans as 12FF, giving red 0, green 18 and
    // blue 255.
    const std::uint64_t value = scanHexadecimal(text);
    return QColor::fromRgbF(static_cast<float>((value >> 16) & 0xFF) / 255.0F,
                            static_cast<float>((value >> 8) & 0xFF) / 255.0F, static_cast<float>(value & 0xFF) / 255.0F,
                            1.0F);
}

const QColor& green()
{
    static const QColor color = fromAsset("green", QColor(52, 199, 89));
    return color;
}

const QColor& gray02()
{
    static const QColor color = fromAsset("gray02", QColor::fromRgbF(2.0F / 3, 2.0F / 3, 2.0F / 3));
    return color;
}

const QColor& gray08()
{
    static const QColor color = fromAsset("gray08", Qt::black);
    return color;
}

const QColor& lime()
{
    static const QColor color = fromAsset("lime", QColor(255, 255, 0));
    return color;
}

const QColor& pink()
{
    static const QColor color = fromHex(QStringLiteral("#E30C80"));
    return color;
}

} // namespace UIColor
