#pragma once

#include <QString>

// The application bundle's information: the "Info.json" resource.
namespace Bundle {

// The text under `key`, or empty when the key or a text value is missing.
QString infoString(const QString& key);

} // namespace Bundle
