/*
 * Exercises typed values kept as JSON data under UserDefaultsKey names in a SettingsStore backed
 * by a file. Values go in through setObject and out through getObject, while the tests also read
 * and write the raw store beneath the manager to fix the exact stored text and to plant bad input.
 * Failures come back as ObjectSavableError values: noValue, unableToDecode or unableToEncode. A
 * failed read or write must leave the stored data as it was.
 */
#include "Managers/UserDefaultsManager.h"
#include "Platform/Foundation/Error.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace UserDefaultsManagerTests {
namespace {

using ObjectSavableError = UserDefaultsManager::ObjectSavableError;

class UserDefaultsManagerTest : public testing::Test {
protected:
    // The order of these members matters: the path is taken from the folder, the manager opens
    // that path, and the reference is bound to the manager's own store. Writes made through either
    // one are therefore seen by the other.
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("group.json");
    UserDefaultsManager manager{std::make_shared<SettingsStore>(path)};
    SettingsStore& store = manager.userDefaults();
};

TEST_F(UserDefaultsManagerTest, AFreshInstallationReadsEveryKeyAsNeverWritten)
{
    for (const char* flag : {"appInstalled", "uploadPictureAlreadyShown", "hasSeenFirstBabyReviewPopup"}) {
        EXPECT_FALSE(store.boolValue(flag)) << flag;
    }
    EXPECT_EQ(store.integer("fullFlowCounter"), 0);
    EXPECT_EQ(store.string("celebrityVersion"), std::nullopt);
    // Walks all the cases of the enum, so a key added later is covered without touching this test.
    for (const UserDefaultsKey key : allCases<UserDefaultsKey>()) {
        EXPECT_EQ(manager.getObject<Date>(key).error(), ObjectSavableError::noValue) << rawValue(key).toStdString();
    }
}

TEST_F(UserDefaultsManagerTest, DatesRoundTripToTheMicrosecondAsSecondsSinceTheReferenceDate)
{
    // 2024-02-29T23:59:59.123457Z, and the reference date itself, and a date before it.
    const Date leapDay = Date{std::chrono::microseconds{1'709'251'199'123'457}};
    for (const Date date :
         {leapDay, *DateTime::fromSecondsSinceReferenceDate(0), *DateTime::fromSecondsSinceReferenceDate(-0.000001)}) {
        for (const UserDefaultsKey key : {UserDefaultsKey::appInstalledDate, UserDefaultsKey::lastHistoryOpenDate}) {
            ASSERT_TRUE(manager.setObject(date, key).has_value());
            EXPECT_EQ(manager.getObject<Date>(key), date);
            // A second manager over a new store on the same path can only find the date if it has
            // already reached the file, while the first store is still open.
            EXPECT_EQ(UserDefaultsManager(std::make_shared<SettingsStore>(path)).getObject<Date>(key), date)
                << "after a restart";
        }
    }
    ASSERT_TRUE(manager.setObject(leapDay, UserDefaultsKey::appInstalledDate).has_value());
    // The reference date is the start of 2001 in UTC, 978307200 seconds after 1970. So
    // 1709251199.123457 - 978307200 = 730943999.123457, with all six decimals kept in the text.
    EXPECT_EQ(store.data("appInstalledDate"), "730943999.123457");
}

TEST_F(UserDefaultsManagerTest, AStoredDateOutOfRangeIsUnreadableNeverSaturated)
{
    // A date counts microseconds in 64 signed bits, which end near 9.22e18. The nearest miss here,
    // 9.3e12 seconds, makes 9.3e18 microseconds. 1e400 is beyond even a double. Clamping would
    // turn these into plausible but false dates.
    for (const char* stored : {"1e300", "-1e300", "9.3e12", "1e400"}) {
        store.setData(stored, "appInstalledDate");
        EXPECT_EQ(manager.getObject<Date>(UserDefaultsKey::appInstalledDate).error(),
                  ObjectSavableError::unableToDecode)
            << stored;
    }
}

TEST_F(UserDefaultsManagerTest, AListIsStoredAsAJsonArrayOfItsTexts)
{
    const std::vector<QString> events{"makeBabyButton", "historyButton"};
    ASSERT_TRUE(manager.setObject(events, UserDefaultsKey::firstTimeAdjustEvents).has_value());

    EXPECT_EQ(store.data("firstTimeAdjustEvents"), R"(["makeBabyButton","historyButton"])");
    EXPECT_EQ(manager.getObject<std::vector<QString>>(UserDefaultsKey::firstTimeAdjustEvents), events);
    // An empty list is a value in its own right: it replaces the two events and reads back as a
    // list, not as noValue.
    ASSERT_TRUE(manager.setObject(std::vector<QString>{}, UserDefaultsKey::firstTimeAdjustEvents).has_value());
    EXPECT_EQ(manager.getObject<std::vector<QString>>(UserDefaultsKey::firstTimeAdjustEvents), std::vector<QString>{});
}

TEST_F(UserDefaultsManagerTest, ValuesOfTheWrongKindOrShapeFailWithoutChangingTheStore)
{
    struct Case {
        const char* name;
        // Puts the bad value under the key. It runs inside the loop below, just before the reads,
        // because the rows share one key and each overwrites the last.
        std::function<void()> store;
        ObjectSavableError dateError;
        ObjectSavableError listError;
    };
    const QString key = rawValue(UserDefaultsKey::lastHistoryOpenDate);
    // The first row holds a number that would decode as a date if it were data, yet as text it
    // counts as noValue. Empty data is different: something is stored, so it is unableToDecode.
    const std::vector<Case> cases{
        {"a text, not data", [&] { store.setString("730943999.5", key); }, ObjectSavableError::noValue,
         ObjectSavableError::noValue},
        {"a flag, not data", [&] { store.setBool(true, key); }, ObjectSavableError::noValue,
         ObjectSavableError::noValue},
        {"data that is not JSON", [&] { store.setData("not json", key); }, ObjectSavableError::unableToDecode,
         ObjectSavableError::unableToDecode},
        {"empty data", [&] { store.setData("", key); }, ObjectSavableError::unableToDecode,
         ObjectSavableError::unableToDecode},
        {"an object", [&] { store.setData(R"({"date": 1})", key); }, ObjectSavableError::unableToDecode,
         ObjectSavableError::unableToDecode},
        {"a list holding a number", [&] { store.setData(R"(["a", 1])", key); }, ObjectSavableError::unableToDecode,
         ObjectSavableError::unableToDecode},
    };
    for (const Case& row : cases) {
        row.store();
        // Taken after the row has planted its value, so a difference later can only come from the
        // two failed reads.
        const auto before = store.data(key);
        EXPECT_EQ(manager.getObject<Date>(UserDefaultsKey::lastHistoryOpenDate).error(), row.dateError) << row.name;
        EXPECT_EQ(manager.getObject<std::vector<QString>>(UserDefaultsKey::lastHistoryOpenDate).error(), row.listError)
            << row.name;
        EXPECT_EQ(store.data(key), before) << row.name;
    }
}

TEST_F(UserDefaultsManagerTest, AListWithOneUnknownRawValueFailsAsAWhole)
{
    // The first entry is a real key, so skipping the unknown one would give a list of one. The
    // read must fail instead of returning a shortened list.
    store.setData(R"(["appInstalledDate", "noSuchKey"])", "firstTimeAdjustEvents");
    EXPECT_EQ(manager.getObject<std::vector<UserDefaultsKey>>(UserDefaultsKey::firstTimeAdjustEvents).error(),
              ObjectSavableError::unableToDecode);
}

TEST_F(UserDefaultsManagerTest, AValueThatCannotBeEncodedLeavesTheStoredValue)
{
    ASSERT_TRUE(manager.setObject(12.5, UserDefaultsKey::appInstalledDate).has_value());
    // JSON has no form for NaN or infinity, so encoding has to fail before the store is touched
    // and 12.5 survives.
    for (const double number : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(manager.setObject(number, UserDefaultsKey::appInstalledDate).error(),
                  ObjectSavableError::unableToEncode);
    }
    EXPECT_EQ(store.data("appInstalledDate"), "12.5");
}

TEST(ObjectSavableErrorTest, HasThePlatformsDefaultDescriptionAndItsCaseNames)
{
    const AnyError error = ObjectSavableError::unableToDecode;
    // The expected text contains a typographic apostrophe, which lies outside ASCII, hence the
    // UTF-8 conversion. A straight apostrophe would not compare equal.
    EXPECT_EQ(error.localizedDescription(),
              QString::fromUtf8(
                  "The operation couldn’t be completed. (corvel.UserDefaultsManager.ObjectSavableError error 2.)"));
    EXPECT_EQ(rawValue(ObjectSavableError::noValue), "noValue");
}

} // namespace
} // namespace UserDefaultsManagerTests
