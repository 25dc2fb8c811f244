#include "Fakes/FakePlatform.h"
#include "Platform/LocalBackend/LocalDocumentDatabase.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace LocalDocumentDatabaseTests {
namespace {

std::vector<QString> idsOf(const QuerySnapshot& snapshot)
{
    std::vector<QString> ids;
    for (const auto& document : snapshot.documents) {
        ids.push_back(document.id);
    }
    return ids;
}

class LocalDocumentDatabaseTest : public testing::Test {
protected:
    QString path() const { return QDir(m_folder.path()).filePath("documents.sqlite"); }

    QTemporaryDir m_folder;
    std::unique_ptr<LocalDocumentDatabase> database = LocalDocumentDatabase::open(path());
};

TEST_F(LocalDocumentDatabaseTest, ListenerGetsCurrentStateFirstThenEveryWriteInOrder)
{
    ASSERT_TRUE(database->setDocument("themes/a", {{"order", 1}}));
    std::vector<std::vector<QString>> snapshots;
    auto registration = database->addSnapshotListener(DocumentQuery{"themes"}, [&](auto snapshot) {
        ASSERT_TRUE(snapshot.has_value());
        snapshots.push_back(idsOf(*snapshot));
    });
    EXPECT_TRUE(snapshots.empty()) << "never delivered inside the registering call";

    // Writes from a worker thread, as the local functions make them.
    std::unique_ptr<QThread> writer(QThread::create([&] {
        ASSERT_TRUE(database->setDocument("themes/b", {{"order", 2}}));
        ASSERT_TRUE(database->setDocument("themes/c", {{"order", 3}}));
        ASSERT_TRUE(database->setDocument("other/x", {{"order", 4}}));
    }));
    writer->start();
    writer->wait();

    ASSERT_TRUE(runMainQueueUntil([&] { return snapshots.size() >= 3; }));
    runMainQueueFor(std::chrono::milliseconds(50));
    EXPECT_EQ(snapshots, (std::vector<std::vector<QString>>{{"a"}, {"a", "b"}, {"a", "b", "c"}}));
    registration.remove();
}

TEST_F(LocalDocumentDatabaseTest, ListenerCanRemoveItselfInsideItsCallback)
{
    int calls = 0;
    ListenerRegistration registration;
    registration = database->addDocumentListener("generations/g1", [&](auto snapshot) {
        ++calls;
        ASSERT_TRUE(snapshot.has_value());
        if (snapshot->exists) {
            registration.remove();
        }
    });
    ASSERT_TRUE(runMainQueueUntil([&] { return calls == 1; }));
    ASSERT_TRUE(database->setDocument("generations/g1", {{"url", "https://example.org/b.png"}}));
    ASSERT_TRUE(database->setDocument("generations/g1", {{"url", "https://example.org/c.png"}}));
    runMainQueueFor(std::chrono::milliseconds(100));
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(registration.isActive());
}

TEST_F(LocalDocumentDatabaseTest, MergeKeepsOtherFieldsAndDocumentsSurviveARestart)
{
    ASSERT_TRUE(database->setDocument("generations/g1", {{"status", "pending"}, {"user_id", "u1"}}));
    ASSERT_TRUE(database->setDocument("generations/g1", {{"status", "completed"}}, true));
    database.reset();

    database = LocalDocumentDatabase::open(path());
    std::optional<DocumentSnapshot> read;
    database->getDocument("generations/g1", [&](auto snapshot) { read = snapshot.value(); });
    ASSERT_TRUE(runMainQueueUntil([&] { return read.has_value(); }));
    EXPECT_TRUE(read->exists);
    EXPECT_EQ(read->data, (nlohmann::json{{"status", "completed"}, {"user_id", "u1"}}));
}

TEST_F(LocalDocumentDatabaseTest, UnreadableStoredDocumentDoesNotBreakItsCollection)
{
    ASSERT_TRUE(database->setDocument("themes/good", {{"order", 1}}));
    {
        auto raw = SqliteDatabase::open(path());
        ASSERT_TRUE(raw);
        ASSERT_TRUE(raw->execute("INSERT INTO documents (collection, id, data) VALUES ('themes', 'bad', '{not json')"));
    }
    std::optional<std::expected<QuerySnapshot, BackendError>> answer;
    database->getDocuments(DocumentQuery{"themes"}, [&](auto snapshot) { answer = snapshot; });
    ASSERT_TRUE(runMainQueueUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ(idsOf(**answer), std::vector<QString>{"good"});
}

TEST_F(LocalDocumentDatabaseTest, UnsafePathsAreRefused)
{
    EXPECT_FALSE(database->setDocument("generations/../x", {{"a", 1}}));
    EXPECT_FALSE(database->setDocument("generations", {{"a", 1}}));
    std::optional<std::expected<QuerySnapshot, BackendError>> answer;
    database->getDocuments(DocumentQuery{"users/a b/characters"}, [&](auto snapshot) { answer = snapshot; });
    ASSERT_TRUE(runMainQueueUntil([&] { return answer.has_value(); }));
    ASSERT_FALSE(answer->has_value());
    EXPECT_EQ(answer->error().code(), BackendError::Code::invalidArgument);
}

struct DamagedDatabaseCase {
    const char* name;
    // Overwrites `size` bytes at `offset` of a database holding a few pages of documents; a negative offset
    // replaces the whole file.
    qint64 offset;
    qint64 size;
};

class DamagedDocumentDatabaseTest : public LocalDocumentDatabaseTest,
                                    public testing::WithParamInterface<DamagedDatabaseCase> {};

TEST_P(DamagedDocumentDatabaseTest, IsMovedAsideLoggedAndAnEmptyDatabaseTakesItsPlace)
{
    for (int index = 0; index < 200; ++index) {
        ASSERT_TRUE(database->setDocument(QString("themes/t%1").arg(index), {{"title", std::string(100, 'a')}}));
    }
    database.reset();
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        if (GetParam().offset < 0) {
            file.resize(0);
        } else {
            file.seek(GetParam().offset);
        }
        file.write(QByteArray(GetParam().size, '\xff'));
    }
    FakePlatform::shared().logLibrary->clear();

    database = LocalDocumentDatabase::open(path());

    ASSERT_NE(database, nullptr);
    EXPECT_TRUE(QFile::exists(path() + ".corrupt"));
    EXPECT_EQ(FakePlatform::shared().logLibrary->lines().size(), 1u);
    EXPECT_FALSE(database->document("themes/t1")->exists);
    EXPECT_TRUE(database->setDocument("themes/a", {{"order", 1}}));
}

INSTANTIATE_TEST_SUITE_P(Damaged, DamagedDocumentDatabaseTest,
                         testing::Values(DamagedDatabaseCase{"notADatabase", -1, 4096},
                                         // Opens, but a page of its tree is garbage.
                                         DamagedDatabaseCase{"damagedPage", 4096, 512}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace LocalDocumentDatabaseTests
