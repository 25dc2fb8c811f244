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

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SettingsStoreTest : public testing::Test {
protected:
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("suite.json");
};

TEST_F(SettingsStoreTest, EveryKindRoundTripsAcrossAReopenAndKeepsItsKind)
{
    const QByteArray bytes("\x00\xff{\"x\":1}", 9);
    {
        SettingsStore store(path);
        EXPECT_FALSE(store.boolValue("flag"));
        EXPECT_EQ(store.string("text"), std::nullopt);
        EXPECT_EQ(store.integer("count"), 0);
        EXPECT_EQ(store.data("blob"), std::nullopt);

        store.setBool(true, "flag");
        store.setString(QString::fromUtf8("vé \"1\""), "text");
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
    EXPECT_EQ(reopened.integer("flag"), 0);
    EXPECT_FALSE(reopened.boolValue("count"));
}

TEST_F(SettingsStoreTest, TheIntegerBoundsReadBackExactly)
{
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
    EXPECT_TRUE(store.contains("seen"));

    store.setString("now a text", "seen");
    EXPECT_FALSE(store.boolValue("seen"));
    EXPECT_EQ(SettingsStore(path).string("seen"), "now a text");
}

struct DamagedFile {
    const char* name;
    QByteArray contents;
};

class DamagedSettingsFileTest : public SettingsStoreTest, public testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedSettingsFileTest, IsMovedAsideLoggedAndTheStoreStartsEmpty)
{
    ASSERT_TRUE(FileSystem::writeAtomically(path, GetParam().contents).has_value());
    FakePlatform::shared().logLibrary->clear();

    SettingsStore store(path);

    EXPECT_FALSE(store.contains("appInstalled"));
    EXPECT_EQ(contentsOf(path + ".corrupt"), GetParam().contents) << "nothing is lost";
    const auto lines = FakePlatform::shared().logLibrary->lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::error);
    EXPECT_TRUE(lines[0].message.contains(path + ".corrupt")) << lines[0].message.toStdString();

    store.setBool(true, "appInstalled");
    EXPECT_TRUE(SettingsStore(path).boolValue("appInstalled")) << "a fresh file replaces the damaged one";
}

INSTANTIATE_TEST_SUITE_P(
    Damaged, DamagedSettingsFileTest,
    testing::Values(DamagedFile{"truncated", R"({"appInstalled": {"kind": "flag", "val)"},
                    DamagedFile{"notAnObject", "[1, 2]"}, DamagedFile{"empty", ""},
                    DamagedFile{"unknownKind", R"({"a": {"kind": "date", "value": 1.5}})"},
                    DamagedFile{"valueOfAnotherKind", R"({"a": {"kind": "integer", "value": 1.5}})"},
                    DamagedFile{"missingValue", R"({"a": {"kind": "flag"}})"},
                    DamagedFile{"dataNotBase64", R"({"a": {"kind": "data", "value": "*not base64*"}})"},
                    DamagedFile{"integerAboveInt64", R"({"a": {"kind": "integer", "value": 18446744073709551615}})"},
                    DamagedFile{"integerJustAboveInt64", R"({"a": {"kind": "integer", "value": 9223372036854775808}})"},
                    DamagedFile{"nestedTooDeep", QByteArray(100'000, '[') + QByteArray(100'000, ']')}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace SettingsStoreTests
