#pragma once

#include <QString>

namespace UIDevice {

// The marketing name of this device, from its hardware identifier; the identifier itself when the
// table does not know it (a desktop answers "x86_64" or "aarch64").
QString modelName();
// The name of a hardware identifier, compared exactly; the identifier itself when unknown.
QString modelName(const QString& identifier);

} // namespace UIDevice
