/*
 * Turns a hardware identifier such as "iPhone12,1" into the name the device is sold under. The
 * version without an argument reads this machine's identifier and passes it to the other, which
 * does a single lookup in a constant table. An identifier the table lacks comes back unchanged, so
 * callers get something to show or log without handling an error.
 */
#include "Extensions/UIDevice/UIDeviceModelName.h"

#include "Platform/Foundation/DeviceIdentity.h"

#include <QHash>

namespace UIDevice {

namespace {

// Identifiers are listed one by one because their numbers follow no rule that a name could be
// computed from. "iPhone7,2" is the iPhone 6 while "iPhone7,1" is the 6 Plus, and the "iPad4"
// numbers are spread over the iPad Air, mini 2 and mini 3. Several identifiers can share one name,
// so the table cannot be read backwards to a single identifier.
const QHash<QString, QString>& names()
{
    // Built once, on the first lookup, and constant from then on, so the returned reference stays
    // valid for later calls. Each identifier should appear once: with a repeated key the later
    // entry would win without any warning. A new device needs a line for each of its identifiers,
    // as there is no matching by prefix.
    static const QHash<QString, QString> table{
        {"iPod5,1", "iPod touch (5th generation)"},
        {"iPod7,1", "iPod touch (6th generation)"},
        {"iPod9,1", "iPod touch (7th generation)"},
        {"iPhone3,1", "iPhone 4"},
        {"iPhone3,2", "iPhone 4"},
        {"iPhone3,3", "iPhone 4"},
        {"iPhone4,1", "iPhone 4s"},
        {"iPhone5,1", "iPhone 5"},
        {"iPhone5,2", "iPhone 5"},
        {"iPhone5,3", "iPhone 5c"},
        {"iPhone5,4", "iPhone 5c"},
        {"iPhone6,1", "iPhone 5s"},
        {"iPhone6,2", "iPhone 5s"},
        {"iPhone7,2", "iPhone 6"},
        {"iPhone7,1", "iPhone 6 Plus"},
        {"iPhone8,1", "iPhone 6s"},
        {"iPhone8,2", "iPhone 6s Plus"},
        {"iPhone8,4", "iPhone SE"},
        {"iPhone9,1", "iPhone 7"},
        {"iPhone9,3", "iPhone 7"},
        {"iPhone9,2", "iPhone 7 Plus"},
        {"iPhone9,4", "iPhone 7 Plus"},
        {"iPhone10,1", "iPhone 8"},
        {"iPhone10,4", "iPhone 8"},
        {"iPhone10,2", "iPhone 8 Plus"},
        {"iPhone10,5", "iPhone 8 Plus"},
        {"iPhone10,3", "iPhone X"},
        {"iPhone10,6", "iPhone X"},
        {"iPhone11,2", "iPhone XS"},
        {"iPhone11,4", "iPhone XS Max"},
        {"iPhone11,6", "iPhone XS Max"},
        {"iPhone11,8", "iPhone XR"},
        {"iPhone12,1", "iPhone 11"},
        {"iPhone12,3", "iPhone 11 Pro"},
        {"iPhone12,5", "iPhone 11 Pro Max"},
        {"iPhone12,8", "iPhone SE (2nd generation)"},
        {"iPhone13,1", "iPhone 12 mini"},
        {"iPhone13,2", "iPhone 12"},
        {"iPhone13,3", "iPhone 12 Pro"},
        {"iPhone13,4", "iPhone 12 Pro Max"},
        {"iPad2,1", "iPad 2"},
        {"iPad2,2", "iPad 2"},
        {"iPad2,3", "iPad 2"},
        {"iPad2,4", "iPad 2"},
        {"iPad3,1", "iPad (3rd generation)"},
        {"iPad3,2", "iPad (3rd generation)"},
        {"iPad3,3", "iPad (3rd generation)"},
        {"iPad3,4", "iPad (4th generation)"},
        {"iPad3,5", "iPad (4th generation)"},
        {"iPad3,6", "iPad (4th generation)"},
        {"iPad6,11", "iPad (5th generation)"},
        {"iPad6,12", "iPad (5th generation)"},
        {"iPad7,5", "iPad (6th generation)"},
        {"iPad7,6", "iPad (6th generation)"},
        {"iPad7,11", "iPad (7th generation)"},
        {"iPad7,12", "iPad (7th generation)"},
        {"iPad11,6", "iPad (8th generation)"},
        {"iPad11,7", "iPad (8th generation)"},
        {"iPad4,1", "iPad Air"},
        {"iPad4,2", "iPad Air"},
        {"iPad4,3", "iPad Air"},
        {"iPad5,3", "iPad Air 2"},
        {"iPad5,4", "iPad Air 2"},
        {"iPad11,3", "iPad Air (3rd generation)"},
        {"iPad11,4", "iPad Air (3rd generation)"},
        {"iPad13,1", "iPad Air (4th generation)"},
        {"iPad13,2", "iPad Air (4th generation)"},
        {"iPad2,5", "iPad mini"},
        {"iPad2,6", "iPad mini"},
        {"iPad2,7", "iPad mini"},
        {"iPad4,4", "iPad mini 2"},
        {"iPad4,5", "iPad mini 2"},
        {"iPad4,6", "iPad mini 2"},
        {"iPad4,7", "iPad mini 3"},
        {"iPad4,8", "iPad mini 3"},
        {"iPad4,9", "iPad mini 3"},
        {"iPad5,1", "iPad mini 4"},
        {"iPad5,2", "iPad mini 4"},
        {"iPad11,1", "iPad mini (5th generation)"},
        {"iPad11,2", "iPad mini (5th generation)"},
        {"iPad6,3", "iPad Pro (9.7-inch)"},
        {"iPad6,4", "iPad Pro (9.7-inch)"},
        {"iPad7,3", "iPad Pro (10.5-inch)"},
        {"iPad7,4", "iPad Pro (10.5-inch)"},
        {"iPad8,1", "iPad Pro (11-inch) (1st generation)"},
        {"iPad8,2", "iPad Pro (11-inch) (1st generation)"},
        {"iPad8,3", "iPad Pro (11-inch) (1st generation)"},
        {"iPad8,4", "iPad Pro (11-inch) (1st generation)"},
        {"iPad8,9", "iPad Pro (11-inch) (2nd generation)"},
        {"iPad8,10", "iPad Pro (11-inch) (2nd generation)"},
        {"iPad6,7", "iPad Pro (12.9-inch) (1st generation)"},
        {"iPad6,8", "iPad Pro (12.9-inch) (1st generation)"},
        {"iPad7,1", "iPad Pro (12.9-inch) (2nd generation)"},
        {"iPad7,2", "iPad Pro (12.9-inch) (2nd generation)"},
        {"iPad8,5", "iPad Pro (12.9-inch) (3rd generation)"},
        {"iPad8,6", "iPad Pro (12.9-inch) (3rd generation)"},
        {"iPad8,7", "iPad Pro (12.9-inch) (3rd generation)"},
        {"iPad8,8", "iPad Pro (12.9-inch) (3rd generation)"},
        {"iPad8,11", "iPad Pro (12.9-inch) (4th generation)"},
        {"iPad8,12", "iPad Pro (12.9-inch) (4th generation)"},
    };
    return table;
}

} // namespace

QString modelName()
{
    // The identifier is read again on each call; only the table is kept.
    return modelName(DeviceIdentity::machineIdentifier());
}

// Matching is exact in case and punctuation: "iPhone10,3" gives "iPhone X", but "iphone10,3" comes
// back as it was passed.
QString modelName(const QString& identifier)
{
    // The second argument is the value for a miss; without it an unknown device would give an
    // empty string.
    return names().value(identifier, identifier);
}

} // namespace UIDevice
