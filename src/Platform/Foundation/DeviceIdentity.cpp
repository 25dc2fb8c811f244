/*
 * Asks the kernel through uname for the machine name and returns it as text, empty if the call
 * fails.
 */
#include "Platform/Foundation/DeviceIdentity.h"

#include <sys/utsname.h>

namespace DeviceIdentity {

QString machineIdentifier()
{
    utsname system{};
    if (uname(&system) != 0) {
        return {};
    }
    QByteArray identifier;
    for (const char byte : system.machine) {
        if (byte != '\0') {
            identifier.append(byte);
        }
    }
    return QString::fromLatin1(identifier);
}

} // namespace DeviceIdentity
