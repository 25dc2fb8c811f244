/*
 * Exercises the SQLite document store through a file in a temporary folder, which tests close and
 * reopen to act as a restart. Writes and direct reads answer at once, while listeners and queries
 * answer through the main queue, so those tests run it before checking. One group covers
 * listeners, merging and refused paths. The other harms the file, its schema or the disk behind
 * the store's back and then opens it again: damage must move the file aside and keep what still
 * reads, whereas a disk fault must leave every file untouched.
 */
#include "Fakes/FakePlatform.h"
#include "Platform/Foundation/StorageAlerts.h"
#include "Platform/LocalBackend/LocalDocumentDatabase.h"
#include "Support/FailingDisk.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace LocalDocumentDatabaseTests {
namespace {

// Keeps the order of the snapshot, so comparisons check the order of documents too.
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
    // Opened after the folder above exists. Tests that reset it open the same path again.
    std::unique_ptr<LocalDocumentDatabase> database = LocalDocumentDatabase::open(path());
};

TEST_F(LocalDocumentDatabaseTest, ListenerGetsCurrentStateFirstThenEveryWriteInOrder)
{
    // Stored before there is a listener, so it can only show up as the current state in the first
    // snapshot.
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
        // Belongs to another collection, so it must not cause a snapshot for the themes listener.
        ASSERT_TRUE(database->setDocument("other/x", {{"order", 4}}));
    }));
    writer->start();
    // All the writes are done before the main queue runs. The listener must still see each step,
    // {a}, {a, b} and {a, b, c}, so a snapshot holds the state at its write and not the state at
    // its delivery.
    writer->wait();

    ASSERT_TRUE(runMainQueueUntil([&] { return snapshots.size() >= 3; }));
    // Gives an unwanted fourth snapshot time to arrive before the exact comparison.
    runMainQueueFor(std::chrono::milliseconds(50));
    EXPECT_EQ(snapshots, (std::vector<std::vector<QString>>{{"a"}, {"a", "b"}, {"a", "b", "c"}}));
    registration.remove();
}

TEST_F(LocalDocumentDatabaseTest, ListenerCanRemoveItselfInsideItsCallback)
{
    int calls = 0;
    // Declared on its own so that the callback can capture it. It is assigned by the time the
    // callback runs, because nothing is delivered inside the registering call.
    ListenerRegistration registration;
    registration = database->addDocumentListener("generations/g1", [&](auto snapshot) {
        ++calls;
        ASSERT_TRUE(snapshot.has_value());
        // The first snapshot reports a document that does not exist yet, and the listener stays on
        // for the write that creates it.
        if (snapshot->exists) {
            registration.remove();
        }
    });
    ASSERT_TRUE(runMainQueueUntil([&] { return calls == 1; }));
    ASSERT_TRUE(database->setDocument("generations/g1", {{"url", "https://example.org/b.png"}}));
    ASSERT_TRUE(database->setDocument("generations/g1", {{"url", "https://example.org/c.png"}}));
    runMainQueueFor(std::chrono::milliseconds(100));
    // One call for the missing document and one for b.png, which removes the listener. The write
    // of c.png was made before the queue ran, so removal must also hold back a snapshot that is
    // already due.
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(registration.isActive());
}

TEST_F(LocalDocumentDatabaseTest, MergeKeepsOtherFieldsAndDocumentsSurviveARestart)
{
    ASSERT_TRUE(database->setDocument("generations/g1", {{"status", "pending"}, {"user_id", "u1"}}));
    // The last argument asks for a merge: status is replaced and user_id, which is not named here,
    // stays.
    ASSERT_TRUE(database->setDocument("generations/g1", {{"status", "completed"}}, true));
    // Closes the database before the same file is opened again, so the read below gets what was
    // stored on disk.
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
        // A second connection plants a row that setDocument, which takes parsed JSON, could not
        // write. The block closes it before the query.
        auto raw = SqliteDatabase::open(path());
        ASSERT_TRUE(raw);
        ASSERT_TRUE(raw->execute("INSERT INTO documents (collection, id, data) VALUES ('themes', 'bad', '{not json')"));
    }
    std::optional<std::expected<QuerySnapshot, BackendError>> answer;
    database->getDocuments(DocumentQuery{"themes"}, [&](auto snapshot) { answer = snapshot; });
    ASSERT_TRUE(runMainQueueUntil([&] { return answer.has_value(); }));
    // The query as a whole succeeds; the broken row is left out instead of turning the answer into
    // an error.
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ(idsOf(**answer), std::vector<QString>{"good"});
}

TEST_F(LocalDocumentDatabaseTest, UnsafePathsAreRefused)
{
    EXPECT_FALSE(database->setDocument("generations/../x", {{"a", 1}}));
    // A single segment names a collection and leaves no id for the document.
    EXPECT_FALSE(database->setDocument("generations", {{"a", 1}}));
    std::optional<std::expected<QuerySnapshot, BackendError>> answer;
    // Three segments do form a collection path, so it is the space that gets this one refused. A
    // query reports the refusal through its callback, unlike setDocument, which returns it.
    database->getDocuments(DocumentQuery{"users/a b/characters"}, [&](auto snapshot) { answer = snapshot; });
    ASSERT_TRUE(runMainQueueUntil([&] { return answer.has_value(); }));
    ASSERT_FALSE(answer->has_value());
    EXPECT_EQ(answer->error().code(), BackendError::Code::invalidArgument);
}

// One way of damaging the file, and whether documents are expected to survive it.
struct DamagedDatabaseCase {
    const char* name;
    // Overwrites `size` bytes at `offset` of a database holding a few pages of documents; a negative offset
    // replaces the whole file, a negative size counts back from the end of the file.
    qint64 offset;
    qint64 size;
    // Whether some of the documents still read and are kept in the new file.
    bool keepsSome;
};

class DamagedDocumentDatabaseTest : public LocalDocumentDatabaseTest,
                                    public testing::WithParamInterface<DamagedDatabaseCase> {};

TEST_P(DamagedDocumentDatabaseTest, IsMovedAsideWithItsReadableDocumentsKeptInTheNewOne)
{
    const DamagedDatabaseCase& row = GetParam();
    // The fields follow from the index alone, so a surviving document can be compared whole. With
    // 100 letters in each title, 200 documents take over 20,000 bytes and so spread over several
    // pages.
    const auto fields = [](int index) { return nlohmann::json{{"title", std::string(100, 'a')}, {"order", index}}; };
    for (int index = 0; index < 200; ++index) {
        ASSERT_TRUE(database->setDocument(QString("themes/t%1").arg(index), fields(index)));
    }
    // Closed first, so that the damage is done to a complete file that nothing holds open.
    database.reset();
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        if (row.offset < 0) {
            file.resize(0);
        } else {
            // For offset 0 and size -12288 this goes to 12288 bytes before the end, and the write
            // below fills exactly the rest. For 4096 and 512 it goes to byte 4096. The emptied
            // file gets its 4096 bytes from the start.
            file.seek(row.offset >= 0 && row.size < 0 ? file.size() + row.size : row.offset);
        }
        file.write(QByteArray(std::abs(row.size), '\xff'));
    }
    FakePlatform::shared().logLibrary->clear();

    database = LocalDocumentDatabase::open(path());

    ASSERT_NE(database, nullptr);
    EXPECT_TRUE(QFile::exists(path() + ".corrupt"));
    const auto lines = FakePlatform::shared().logLibrary->lines();
    // The whole recovery is reported in a single line, whose row count is checked below against
    // the documents actually found.
    ASSERT_EQ(lines.size(), 1u);
    int kept = 0;
    for (int index = 0; index < 200; ++index) {
        const auto document = database->document(QString("themes/t%1").arg(index));
        if (document->exists) {
            ++kept;
            EXPECT_EQ(document->data, fields(index));
        }
    }
    // How many survive depends on how the rows lie in the pages, so only none or some is fixed
    // here, while each survivor must be intact.
    EXPECT_EQ(kept > 0, row.keepsSome);
    EXPECT_TRUE(lines[0].message.contains(QString("keeps the %1 rows").arg(kept))) << lines[0].message.toStdString();
    // The new file must also take writes. By id, "a" would come before "t0", so finding it last
    // shows that documents come in the order they were stored and that the kept ones were copied
    // in that order.
    ASSERT_TRUE(database->setDocument("themes/a", {{"order", 1}}));
    std::optional<std::expected<QuerySnapshot, BackendError>> answer;
    database->getDocuments(DocumentQuery{"themes"}, [&](auto snapshot) { answer = snapshot; });
    ASSERT_TRUE(runMainQueueUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ(idsOf(**answer).back(), "a") << "the kept documents keep their order";
}

// The row names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Damaged, DamagedDocumentDatabaseTest,
                         testing::Values(DamagedDatabaseCase{"notADatabase", -1, 4096, false},
                                         // Opens, but a page of its tree is garbage.
                                         DamagedDatabaseCase{"damagedPage", 4096, 512, false},
                                         // A leaf near the end: the rows of every other page still read.
                                         DamagedDatabaseCase{"damagedLastPages", 0, -3 * 4096, true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(LocalDocumentDatabaseTest, ASchemaWithoutItsColumnsIsRebuiltKeepingWhatReads)
{
    database.reset();
    {
        auto raw = SqliteDatabase::open(path());
        // The file stays a sound SQLite database; only the data column is gone, replaced by one
        // with another name. The store therefore has to notice the schema, not damaged bytes.
        ASSERT_TRUE(raw->executeScript("DROP TABLE documents; CREATE TABLE documents (collection TEXT, id TEXT, "
                                       "other TEXT); INSERT INTO documents VALUES ('themes', 'a', '{}');"));
    }
    FakePlatform::shared().logLibrary->clear();

    database = LocalDocumentDatabase::open(path());

    EXPECT_TRUE(QFile::exists(path() + ".corrupt"));
    ASSERT_EQ(FakePlatform::shared().logLibrary->lines().size(), 1u);
    // The log line names the cause, which tells this case from a damaged file.
    EXPECT_TRUE(FakePlatform::shared().logLibrary->lines()[0].message.contains("no column data"));
    ASSERT_TRUE(database->setDocument("themes/b", {{"order", 1}}));
    EXPECT_TRUE(database->document("themes/b")->exists);
    EXPECT_FALSE(database->document("themes/a")->exists) << "a row without its data does not decode";
}

TEST_F(LocalDocumentDatabaseTest, AnOversizedDocumentIsSkippedLikeAnUnreadableOne)
{
    ASSERT_TRUE(database->setDocument("themes/small", {{"order", 1}}));
    // The title alone is 1,048,576 letters, so the stored JSON is larger than 1 MiB. The write is
    // accepted; the size counts when reading, where both the query and the direct read treat the
    // document as absent.
    ASSERT_TRUE(database->setDocument("themes/huge", {{"title", std::string(1024 * 1024, 'a')}}));
    std::optional<std::expected<QuerySnapshot, BackendError>> answer;
    database->getDocuments(DocumentQuery{"themes"}, [&](auto snapshot) { answer = snapshot; });
    ASSERT_TRUE(runMainQueueUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ(idsOf(**answer), std::vector<QString>{"small"});
    EXPECT_FALSE(database->document("themes/huge")->exists);
}

// Runs once for each disk fault, with the row saying what still works under it.
class DiskFaultDocumentDatabaseTest : public LocalDocumentDatabaseTest,
                                      public testing::WithParamInterface<DiskFaultCase> {};

// GIVEN a sound database, WHEN the disk refuses writes or opens, THEN every file stays where it is, the app
// goes on with what it can read, and nothing stored is lost once the disk is back.
TEST_P(DiskFaultDocumentDatabaseTest, LeavesEveryFileInPlaceAndLosesNothing)
{
    const DiskFaultCase& row = GetParam();
    ASSERT_TRUE(database->setDocument("themes/stored", {{"order", 1}}));
    database.reset();
    const auto contents = [&] {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Taken while the database is closed, to be compared byte for byte after the fault.
    const QByteArray before = contents();
    (void)StorageAlerts::take();
    // Alerts and log lines from the setup are dropped, so those counted below come from the faulty
    // stretch.
    FakePlatform::shared().logLibrary->clear();
    {
        // The fault lasts as long as this object. The database is also closed inside the block, so
        // closing it happens under the fault as well.
        const FailingDisk disk(row.fault);
        database = LocalDocumentDatabase::open(path());
        ASSERT_NE(database, nullptr);
        EXPECT_EQ(database->document("themes/stored")->exists, row.readsStored);
        // Whether the write is accepted depends on the row. Either way it must not reach the file:
        // the bytes stay the same and the document is missing after the reopening below.
        EXPECT_EQ(database->setDocument("themes/new", {{"order", 2}}).has_value(), row.writes);
        database.reset();
    }
    EXPECT_TRUE(QDir(m_folder.path()).entryList({"*.corrupt*"}).isEmpty()) << "nothing is moved aside";
    EXPECT_EQ(contents(), before) << "nothing is written";
    EXPECT_EQ(StorageAlerts::take() == std::vector{StorageAlert::cannotSave}, row.reportedAtOpen);
    // A fault reported when opening gives one log line; otherwise the log stays empty.
    EXPECT_EQ(FakePlatform::shared().logLibrary->lines().size(), row.reportedAtOpen ? 1u : 0u);

    // The disk works again here, so the untouched file must open normally with its stored
    // document.
    database = LocalDocumentDatabase::open(path());
    EXPECT_TRUE(database->document("themes/stored")->exists);
    EXPECT_FALSE(database->document("themes/new")->exists);
}

INSTANTIATE_TEST_SUITE_P(Faults, DiskFaultDocumentDatabaseTest, testing::ValuesIn(diskFaultCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace LocalDocumentDatabaseTests
