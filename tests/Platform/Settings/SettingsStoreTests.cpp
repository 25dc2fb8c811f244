/*
 * Checks that a settings store kept in a JSON file gives back each value with the kind it was
 * written as, and that a damaged file costs as little as possible. The fixture gives every test
 * its own temporary folder. A second store opened on the same path plays the next launch, so what
 * it reads has to come from the file. The damage cases share one body: write the bytes, clear the
 * log, open the store, then compare the store, the copy set aside and the log. That log belongs to
 * a shared fake, so it is cleared just before the step whose lines are counted.
 */
#include "Fakes/FakePlatform.h"
#include "Platform/Foundation/FileSystem.h"
#include "Platform/Settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace SettingsStoreTests {
namespace {

// A file that cannot be opened reads as no bytes, so a comparison with non-empty contents fails in
// the test itself.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SettingsStoreTest : public testing::Test {
protected:
    QTemporaryDir folder;
    // Must stay declared after folder: members are initialised in declaration order, and this one
    // asks folder for its path.
    const QString path = QDir(folder.path()).filePath("suite.json");
};

TEST_F(SettingsStoreTest, EveryKindRoundTripsAcrossAReopenAndKeepsItsKind)
{
    // The length is passed because the bytes start with a zero, where a C string would end: 2 raw
    // bytes and the 7 of {"x":1} make 9. The 0xff is not valid UTF-8, so the bytes would not
    // survive being stored as plain text.
    const QByteArray bytes("\x00\xff{\"x\":1}", 9);
    {
        // This store is destroyed at the end of the block, so the reopened one cannot lean on a
        // living instance.
        SettingsStore store(path);
        EXPECT_FALSE(store.boolValue("flag"));
        EXPECT_EQ(store.string("text"), std::nullopt);
        EXPECT_EQ(store.integer("count"), 0);
        EXPECT_EQ(store.data("blob"), std::nullopt);

        store.setBool(true, "flag");
        store.setString(QString::fromUtf8("vé \"1\""), "text");
        // Far below the 32-bit minimum of -2'147'483'648, so a narrowing on the way to the file or
        // back would show.
        store.setInteger(-9'000'000'000'000, "count");
        store.setData(bytes, "blob");
        store.setString("", "empty");
    }
    SettingsStore reopened(path);
    EXPECT_TRUE(reopened.boolValue("flag"));
    EXPECT_EQ(reopened.string("text"), QString::fromUtf8("vé \"1\""));
    EXPECT_EQ(reopened.integer("count"), -9'000'000'000'000);
    EXPECT_EQ(reopened.data("blob"), bytes);
    EXPECT_EQ(reopened.string("empty"), QString()) << "an empty text is present, not absent";

    // A value read as another kind reads as never written.
    EXPECT_EQ(reopened.data("text"), std::nullopt);
    EXPECT_EQ(reopened.string("blob"), std::nullopt);
    // Flags and integers have no absent result: a mismatch gives 0 or false, although the stored
    // flag is true and the stored count is not 0.
    EXPECT_EQ(reopened.integer("flag"), 0);
    EXPECT_FALSE(reopened.boolValue("count"));
}

TEST_F(SettingsStoreTest, TheIntegerBoundsReadBackExactly)
{
    // The file is written by hand, so reading is tested without the store's own writer. A detour
    // through double would fail here, since its 53 bits of precision round 9223372036854775807 up
    // to 9223372036854775808.
    ASSERT_TRUE(FileSystem::writeAtomically(path, R"({"max": {"kind": "integer", "value": 9223372036854775807},
                                                      "min": {"kind": "integer", "value": -9223372036854775808}})")
                    .has_value());
    SettingsStore store(path);
    EXPECT_EQ(store.integer("max"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(store.integer("min"), std::numeric_limits<qint64>::min());
}

TEST_F(SettingsStoreTest, AFlagWrittenFalseStaysPresentAndAWriteReplacesTheKind)
{
    SettingsStore store(path);
    store.setBool(true, "seen");
    store.setBool(false, "seen");
    EXPECT_FALSE(store.boolValue("seen"));
    // An unwritten flag reads false too, so contains is what tells the two apart.
    EXPECT_TRUE(store.contains("seen"));

    store.setString("now a text", "seen");
    EXPECT_FALSE(store.boolValue("seen"));
    // Read by a second store while the first is still open: the write must have reached the file
    // already, not wait for the destructor.
    EXPECT_EQ(SettingsStore(path).string("seen"), "now a text");
}

struct DamagedFile {
    // Becomes the suffix of the test's name, so it has to be unique among the rows and made of
    // letters, digits or underscores.
    const char* name;
    QByteArray contents;
    // Whether the document reads as a whole and only some of its entries do not: the others are kept.
    bool keepsTheOthers;
};

// A readable entry beside one that does not read as its kind.
QByteArray withAReadableEntry(const char* damagedEntry)
{
    // For the missingValue row this gives {"kept": {"kind": "text", "value": "yes"}, "a": {"kind":
    // "flag"}}.
    return QByteArray(R"({"kept": {"kind": "text", "value": "yes"}, "a": )") + damagedEntry + "}";
}

// Adds the row through WithParamInterface, because TestWithParam would bring in testing::Test a
// second time beside the fixture's own.
class DamagedSettingsFileTest : public SettingsStoreTest, public testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedSettingsFileTest, IsMovedAsideLoggedAndTheEntriesThatReadAreKept)
{
    const DamagedFile& row = GetParam();
    ASSERT_TRUE(FileSystem::writeAtomically(path, row.contents).has_value());
    FakePlatform::shared().logLibrary->clear();

    SettingsStore store(path);

    EXPECT_FALSE(store.contains("a"));
    EXPECT_EQ(store.string("kept").has_value(), row.keepsTheOthers);
    EXPECT_EQ(contentsOf(path + ".corrupt"), row.contents) << "nothing is lost";
    const auto lines = FakePlatform::shared().logLibrary->lines();
    // Stops the test on a wrong count, since the next checks index the first line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::error);
    EXPECT_TRUE(lines[0].message.contains(path + ".corrupt")) << lines[0].message.toStdString();
    EXPECT_EQ(SettingsStore(path).string("kept").has_value(), row.keepsTheOthers)
        << "the kept entries are written to the new file";

    store.setBool(true, "appInstalled");
    EXPECT_TRUE(SettingsStore(path).boolValue("appInstalled")) << "a fresh file replaces the damaged one";
}

// The first five rows fail as a document, so "kept" is lost from the store even in the oversized
// row, which contains it. The last six fail in entry "a" alone. The two large integers are 2^64 -
// 1 and 2^63: both fit an unsigned 64-bit number and would turn into -1 and the lowest qint64 if
// merely cast.
INSTANTIATE_TEST_SUITE_P(
    Damaged, DamagedSettingsFileTest,
    testing::Values(
        DamagedFile{"truncated", R"({"appInstalled": {"kind": "flag", "val)", false},
        DamagedFile{"notAnObject", "[1, 2]", false}, DamagedFile{"empty", "", false},
        DamagedFile{"nestedTooDeep", QByteArray(100'000, '[') + QByteArray(100'000, ']'), false},
        // Read unparsed: far larger than any settings file.
        DamagedFile{"oversized", withAReadableEntry(("\"" + std::string(4 * 1024 * 1024, 'x') + "\"").c_str()), false},
        DamagedFile{"unknownKind", withAReadableEntry(R"({"kind": "date", "value": 1.5})"), true},
        DamagedFile{"valueOfAnotherKind", withAReadableEntry(R"({"kind": "integer", "value": 1.5})"), true},
        DamagedFile{"missingValue", withAReadableEntry(R"({"kind": "flag"})"), true},
        DamagedFile{"dataNotBase64", withAReadableEntry(R"({"kind": "data", "value": "*not base64*"})"), true},
        DamagedFile{"integerAboveInt64", withAReadableEntry(R"({"kind": "integer", "value": 18446744073709551615})"),
                    true},
        DamagedFile{"integerJustAboveInt64", withAReadableEntry(R"({"kind": "integer", "value": 9223372036854775808})"),
                    true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(SettingsStoreTest, AValueReadAsAnotherKindReadsAsNeverWrittenWithOneLogLine)
{
    SettingsStore store(path);
    store.setString("yes", "app_installed");
    FakePlatform::shared().logLibrary->clear();

    EXPECT_FALSE(store.boolValue("app_installed"));
    EXPECT_FALSE(store.boolValue("app_installed"));
    EXPECT_EQ(store.integer("app_installed"), 0);

    const auto lines = FakePlatform::shared().logLibrary->lines();
    ASSERT_EQ(lines.size(), 1u) << "one line a key, however often it is read";
    EXPECT_TRUE(lines[0].message.contains("app_installed"));
    // The mismatched reads leave the stored text as it was.
    EXPECT_EQ(store.string("app_installed"), "yes");
}

} // namespace
} // namespace SettingsStoreTests
