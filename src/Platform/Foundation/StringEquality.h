#pragma once

#include <QString>
#include <QStringList>

// Text equality as the platform's strings have it: canonically equivalent Unicode texts are equal (a
// precomposed letter and its decomposed form); letter case counts and nothing is trimmed.
namespace StringEquality {

bool equal(const QString& first, const QString& second);
// Whether `texts` holds one text equal to `text`.
bool contains(const QStringList& texts, const QString& text);

} // namespace StringEquality
