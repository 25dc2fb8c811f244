/*
 * Checks the lookup from hardware identifier to product name, with identifiers passed in and with
 * the one the running machine reports.
 */
#include "Extensions/UIDevice/UIDeviceModelName.h"
#include "Platform/Foundation/DeviceIdentity.h"

#include <gtest/gtest.h>

namespace DeviceModelNameTests {
namespace {

TEST(DeviceModelName, NamesKnownIdentifiersAndReturnsOthersUnchanged)
{
    // Several identifiers may share one name, as the four iPad8 rows do.
    const std::vector<std::pair<QString, QString>> cases{
        {"iPhone7,2", "iPhone 6"},
        {"iPhone7,1", "iPhone 6 Plus"},
        {"iPad8,5", "iPad Pro (12.9-inch) (3rd generation)"},
        {"iPad8,6", "iPad Pro (12.9-inch) (3rd generation)"},
        {"iPad8,7", "iPad Pro (12.9-inch) (3rd generation)"},
        {"iPad8,8", "iPad Pro (12.9-inch) (3rd generation)"},
        {"iPod9,1", "iPod touch (7th generation)"},
        {"iPhone13,1", "iPhone 12 mini"},
        {"iPad11,7", "iPad (8th generation)"},
        // Compared exactly.
        {"iphone7,2", "iphone7,2"},
        {"iPhone14,2", "iPhone14,2"},
        {"arm64", "arm64"},
        {"", ""},
    };
    for (const auto& [identifier, name] : cases) {
        EXPECT_EQ(UIDevice::modelName(identifier), name) << identifier.toStdString();
    }
}

TEST(DeviceModelName, ThisMachineAnswersItsOwnIdentifier)
{
    const QString identifier = DeviceIdentity::machineIdentifier();
    EXPECT_FALSE(identifier.isEmpty());
    // isEmpty would not notice a terminator copied in from a C buffer.
    EXPECT_FALSE(identifier.contains(QChar(u'\0')));
    // Holds while the test machine's identifier is not in the table; a known one would come back
    // as a product name.
    EXPECT_EQ(UIDevice::modelName(), identifier);
}

} // namespace
} // namespace DeviceModelNameTests
