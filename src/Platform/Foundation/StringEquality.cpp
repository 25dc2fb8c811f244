/*
 * Compares texts by their composed form (NFC): "e" followed by U+0301 becomes U+00E9 and so equals
 * the single letter.
 */
#include "Platform/Foundation/StringEquality.h"

#include <algorithm>

namespace StringEquality {

bool equal(const QString& first, const QString& second)
{
    return first.normalized(QString::NormalizationForm_C) == second.normalized(QString::NormalizationForm_C);
}

bool contains(const QStringList& texts, const QString& text)
{
    // Normalized once here rather than again for each element.
    const QString normalized = text.normalized(QString::NormalizationForm_C);
    return std::ranges::any_of(texts, [&normalized](const QString& each) {
        return each.normalized(QString::NormalizationForm_C) == normalized;
    });
}

} // namespace StringEquality
