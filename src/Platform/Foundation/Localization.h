#pragma once

#include <QString>

// The user-visible text of a localisation key, read from the Localizable.json resource. A key without a
// text is shown as the key itself.
QString localized(const QString& key);

// The text of a key with one integer placeholder ("%lld"), in the plural form that fits `count`, with
// the count in place of the placeholder. A key's text is either one text for every count or an object of
// plural forms: "one" for a count of 1 and "other" for every other count.
QString localized(const QString& key, long long count);
