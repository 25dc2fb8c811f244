#pragma once

#include <QString>

// The user-visible text of a localisation key, read from the Localizable.json resource. A key without a
// text is shown as the key itself.
QString localized(const QString& key);
