#include "Platform/Sqlite/SqliteDatabase.h"

#include <gtest/gtest.h>

namespace SqliteDatabaseTests {
namespace {

SqliteDatabase openedInMemory()
{
    auto database = SqliteDatabase::open(QStringLiteral(":memory:"));
    EXPECT_TRUE(database);
    EXPECT_TRUE(database->executeScript("CREATE TABLE Item (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE)"));
    return std::move(*database);
}

QStringList namesIn(SqliteDatabase& database)
{
    QStringList names;
    EXPECT_TRUE(database.query("SELECT name FROM Item ORDER BY id", {},
                               [&](const SqliteStatement& row) { names << row.text(0); }));
    return names;
}

const QString insertion = QStringLiteral("INSERT INTO Item (name) VALUES (?)");

// A statement that `execute` keeps prepared runs again with new values, also after a run that failed, after a
// change of the table it writes and after the connection moved.
TEST(SqliteDatabaseTest, AStatementRunAgainTakesEachRunsOwnValues)
{
    SqliteDatabase database = openedInMemory();
    ASSERT_TRUE(database.execute(insertion, {QStringLiteral("first")}));
    const auto duplicate = database.execute(insertion, {QStringLiteral("first")});
    ASSERT_FALSE(duplicate);
    EXPECT_TRUE(duplicate.error().message.contains("UNIQUE")) << duplicate.error().message.toStdString();
    const auto missingValue = database.execute(insertion, {});
    ASSERT_FALSE(missingValue);
    EXPECT_TRUE(missingValue.error().message.startsWith("wrong number of parameters"));
    ASSERT_TRUE(database.execute(insertion, {QStringLiteral("second")}));

    ASSERT_TRUE(database.executeScript("ALTER TABLE Item ADD COLUMN size INTEGER NOT NULL DEFAULT 7"));
    ASSERT_TRUE(database.execute(insertion, {QStringLiteral("third")}));
    SqliteDatabase moved = std::move(database);
    ASSERT_TRUE(moved.execute(insertion, {QStringLiteral("fourth")}));

    EXPECT_EQ(namesIn(moved), (QStringList{"first", "second", "third", "fourth"}));
    int sized = 0;
    ASSERT_TRUE(moved.query("SELECT count(*) FROM Item WHERE size = 7", {},
                            [&](const SqliteStatement& row) { sized = static_cast<int>(row.integer(0)); }));
    EXPECT_EQ(sized, 4);
}

// More different texts than are kept prepared: each still runs, the first ones again too.
TEST(SqliteDatabaseTest, ManyDifferentStatementsEachRun)
{
    SqliteDatabase database = openedInMemory();
    QStringList expected;
    for (int round = 0; round < 2; ++round) {
        for (int index = 0; index < 100; ++index) {
            const QString name = QStringLiteral("%1-%2").arg(round).arg(index);
            ASSERT_TRUE(
                database.execute(QStringLiteral("INSERT INTO Item (name) VALUES (?) -- %1").arg(index), {name}));
            expected << name;
        }
    }
    EXPECT_EQ(namesIn(database), expected);
}

// A kept statement holds its table in no way: the table can be dropped, the statement then fails with the
// reason, and runs again once the table is back.
TEST(SqliteDatabaseTest, AKeptStatementFollowsItsTableBeingDroppedAndMadeAgain)
{
    SqliteDatabase database = openedInMemory();
    ASSERT_TRUE(database.execute(insertion, {QStringLiteral("one")}));
    ASSERT_TRUE(database.execute(QStringLiteral("DROP TABLE Item")));

    const auto withoutTable = database.execute(insertion, {QStringLiteral("two")});
    ASSERT_FALSE(withoutTable);
    EXPECT_TRUE(withoutTable.error().message.contains("no such table")) << withoutTable.error().message.toStdString();

    ASSERT_TRUE(database.executeScript("CREATE TABLE Item (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE)"));
    ASSERT_TRUE(database.execute(insertion, {QStringLiteral("three")}));
    EXPECT_EQ(namesIn(database), QStringList{"three"});
}

} // namespace
} // namespace SqliteDatabaseTests
