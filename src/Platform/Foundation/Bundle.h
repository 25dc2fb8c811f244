#pragma once

#include <QString>

// The application bundle's information: the "Info.json" resource.
namespace Bundle {

// The text under `key`, or empty when the key or a text value is missing.
QString infoString(const QString& key);
// "<name> <version> (<build>)" from "CFBundleName", "CFBundleShortVersionString" and "CFBundleVersion".
QString versionSummary();

} // namespace Bundle
