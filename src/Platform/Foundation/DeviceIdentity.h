#pragma once

#include <QString>

namespace DeviceIdentity {

// The hardware identifier the system reports for this machine (the machine field of uname), such as
// "x86_64" on a desktop.
QString machineIdentifier();

} // namespace DeviceIdentity
