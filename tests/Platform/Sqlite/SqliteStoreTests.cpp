#include "Fakes/FakePlatform.h"
#include "Platform/Foundation/StorageAlerts.h"
#include "Platform/Sqlite/SqliteStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace SqliteStoreTests {
namespace {

const SqliteStore::Schema itemsSchema{
    .description = QStringLiteral("The test store"),
    .prepare = [](SqliteDatabase& database, SqliteDatabase::Access access) -> std::expected<void, SqliteError> {
        if (access == SqliteDatabase::Access::readWrite) {
            return database.executeScript("CREATE TABLE IF NOT EXISTS Item (name TEXT)");
        }
        return {};
    },
    .tables = {QStringLiteral("Item")},
};

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// GIVEN a symbolic link out of the folder at a database file or at one of the files SQLite keeps beside it,
// WHEN the store opens, THEN the link is moved aside as the link itself, what it points to is neither read nor
// written, the store starts anew and keeps what is written, no disk fault is reported, and a line says so.
TEST(SqliteStoreTest, ALinkAtTheFileOrACompanionIsMovedAsideUnread)
{
    for (const char* linked : {"", "-wal", "-journal", "-shm"}) {
        SCOPED_TRACE(std::string("the link at store.sqlite") + linked);
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        const QString path = QDir(folder.path()).filePath("store.sqlite");
        const QString link = path + linked;
        const QString target = QDir(elsewhere.path()).filePath("the user's file");
        {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("not the app's");
        }
        ASSERT_TRUE(QFile::link(target, link));
        FakePlatform::shared().logLibrary->clear();
        (void)StorageAlerts::take();

        {
            SqliteStore::Opened opened = SqliteStore::open(path, itemsSchema);
            EXPECT_EQ(opened.state, SqliteStore::State::startedAnew);
            ASSERT_TRUE(opened.database.execute("INSERT INTO Item (name) VALUES ('kept')"));
        }

        EXPECT_EQ(contentsOf(target), "not the app's");
        EXPECT_TRUE(QFileInfo(link + ".corrupt").isSymLink());
        EXPECT_EQ(QFileInfo(link + ".corrupt").symLinkTarget(), target);
        EXPECT_FALSE(QFileInfo(link).isSymLink());
        EXPECT_TRUE(StorageAlerts::take().empty()) << "a link is no disk fault";
        const auto messages = FakePlatform::shared().logLibrary->messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages.front().contains(link)) << messages.front().toStdString();
        SqliteStore::Opened reopened = SqliteStore::open(path, itemsSchema);
        EXPECT_EQ(reopened.state, SqliteStore::State::writable);
        QStringList names;
        ASSERT_TRUE(reopened.database.query("SELECT name FROM Item", {},
                                            [&](const SqliteStatement& row) { names << row.text(0); }));
        EXPECT_EQ(names, QStringList{"kept"});
    }
}

} // namespace
} // namespace SqliteStoreTests
