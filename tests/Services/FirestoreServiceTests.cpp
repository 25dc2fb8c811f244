/*
 * Checks how a document service turns database records into one-time reads and live streams. Most
 * tests write JSON documents into a fake database, subscribe through Received and run the main
 * queue until the values or the error arrive. Documents that do not decode are printed to a fake
 * console instead of failing the stream. The tests also cover how a stream ends: by a listener
 * error, by cancelling, by an unusable id or by the service going away. The last test uses a real
 * local database, so that filtering and sorting are done by its own queries.
 */
#include "Fakes/FakeConsole.h"
#include "Fakes/FakeDocumentDatabase.h"
#include "Platform/LocalBackend/LocalDocumentDatabase.h"
#include "Services/FirestoreService.h"
#include "TestSupport.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace FirestoreServiceTests {
namespace {

// Builds a complete generation that decodes as it stands; tests then break or replace one field.
// The creation time is wrapped in a "$timestamp" object and counted in microseconds.
nlohmann::json generationDocument(const QString& id, const QString& userId, const char* type,
                                  std::int64_t createdMicros)
{
    return {{"id", id.toStdString()},          {"theme_id", "t1"},    {"type", type},
            {"user_id", userId.toStdString()}, {"status", "pending"}, {"created_at", {{"$timestamp", createdMicros}}}};
}

nlohmann::json themeDocument(const std::string& id, std::int64_t order)
{
    return {{"id", id},
            {"title", id},
            {"cover_img_urls", nlohmann::json::array()},
            {"cover_input_img_urls", nlohmann::json::array()},
            {"input_types", {"mother"}},
            {"output_type", "image"},
            {"requires", ""},
            {"category", "c"},
            {"disabled", false},
            {"order", order}};
}

// The document is taken by value, so the caller's copy stays as it was. update replaces whole
// top-level keys and adds missing ones.
nlohmann::json patched(nlohmann::json data, const nlohmann::json& patch)
{
    data.update(patch);
    return data;
}

nlohmann::json without(nlohmann::json data, const char* key)
{
    data.erase(key);
    return data;
}

// Reduces records to their ids in the delivered order, so one comparison checks both content and
// order.
template <class T> std::vector<QString> idsOf(const std::vector<T>& records)
{
    std::vector<QString> ids;
    for (const T& record : records) {
        ids.push_back(record.id);
    }
    return ids;
}

// The values and the error a stream delivered to one subscription.
template <class Value> struct Received {
    std::vector<Value> values;
    std::optional<BackendError> error;
    // Declared last, so values and error already exist when the constructor subscribes. The
    // callbacks keep a pointer to this object, which must not be copied or moved while subscribed.
    Subscription subscription;

    explicit Received(const DocumentStream<Value>& stream)
        : subscription(stream.subscribe([this](const Value& value) { values.push_back(value); },
                                        [this](const BackendError& failure) { error = failure; }))
    {
    }
    // Waits for at least this many values and counts from the start of the subscription, so a test
    // asks for 1, then 2, then 3.
    bool waitForValues(std::size_t count)
    {
        return runMainQueueUntil([&] { return values.size() >= count; });
    }
};

// Turns a read with a completion into a returned result by running the main queue until the
// completion has been called. T cannot be deduced from a lambda, so callers name it.
template <class T>
std::expected<std::vector<T>, BackendError>
await(const std::function<void(FirestoreService::Completion<std::vector<T>>)>& read)
{
    std::optional<std::expected<std::vector<T>, BackendError>> outcome;
    read([&](auto answer) { outcome = std::move(answer); });
    EXPECT_TRUE(runMainQueueUntil([&] { return outcome.has_value(); }));
    return outcome.value_or(std::unexpected(BackendError(BackendError::Code::unknown, "no answer")));
}

class FirestoreServiceTest : public testing::Test {
protected:
    std::shared_ptr<FakeDocumentDatabase> database = std::make_shared<FakeDocumentDatabase>();
    std::shared_ptr<FakeConsole> console = std::make_shared<FakeConsole>();
    std::unique_ptr<FirestoreService> service = std::make_unique<FirestoreService>(nullptr, database, console);

    std::expected<std::vector<GenerationTheme>, BackendError> themes()
    {
        return await<GenerationTheme>([&](auto completion) { service->fetchGenerationThemes(completion); });
    }
};

TEST_F(FirestoreServiceTest, UndecodableDocumentsArePrintedAndLeftOutOfStreams)
{
    struct Case {
        const char* id;
        nlohmann::json data;
        bool decodes;
    };
    // Each row starts from the same complete document and differs by one field, so a wrong result
    // points to that field.
    auto document = [](const char* id) { return generationDocument(id, "u1", "theme", 1'000); };
    // A null date or null url still decodes. A wrong type, a missing theme_id or an unknown status
    // does not.
    const std::vector<Case> cases = {
        {"complete", document("complete"), true},
        {"nullDate", patched(document("nullDate"), {{"created_at", nullptr}}), true},
        {"nullUrl", patched(document("nullUrl"), {{"url", nullptr}}), true},
        {"textForDate", patched(document("textForDate"), {{"created_at", "yesterday"}}), false},
        {"noThemeId", without(document("noThemeId"), "theme_id"), false},
        {"unknownStatus", patched(document("unknownStatus"), {{"status", "queued"}}), false},
        {"numberForUrl", patched(document("numberForUrl"), {{"url", 7}}), false},
    };
    for (const Case& entry : cases) {
        // All documents are stored before the subscription, so the first value must already hold
        // the good ones despite the bad ones among them.
        database->setDocument(QStringLiteral("generations/") + entry.id, entry.data);
    }

    Received<std::vector<Generation>> received(service->generationsPublisher("u1"));
    ASSERT_TRUE(received.waitForValues(1));

    const std::vector<QString> delivered = idsOf(received.values.back());
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.id);
        EXPECT_EQ(std::ranges::count(delivered, QString(entry.id)), entry.decodes ? 1 : 0);
        // The line must start with the id and a space and go on after it, so an id printed without
        // a reason does not count.
        const bool printed = std::ranges::any_of(console->printed(), [&](const QString& line) {
            return line.startsWith(QString(entry.id) + ' ') && line.size() > QString(entry.id).size() + 1;
        });
        EXPECT_EQ(printed, !entry.decodes);
    }
}

TEST_F(FirestoreServiceTest, CatalogueReadTakesAtMostAHundredAndSortsStablyByOrder)
{
    // Orders fall as the database order rises; every pair shares one order.
    for (int index = 0; index < 110; ++index) {
        const std::string id = "theme" + std::to_string(index);
        // Integer division makes the pairs: 0 and 1 get order 100, 2 and 3 get 99, and 108 and 109
        // get 46.
        database->setDocument(QString::fromStdString("themes/" + id), themeDocument(id, 100 - index / 2));
    }

    const auto read = themes();
    ASSERT_TRUE(read.has_value());
    // Ten of the 110 themes must be missing. As an ASSERT it also protects the pairwise reads
    // below.
    ASSERT_EQ(read->size(), 100u);
    EXPECT_TRUE(std::ranges::is_sorted(*read, {}, &GenerationTheme::order));
    for (std::size_t index = 0; index + 1 < read->size(); index += 2) {
        // theme2k and theme2k+1 share an order and keep the database's order.
        EXPECT_EQ((*read)[index].order, (*read)[index + 1].order);
        // mid(5) cuts off "theme", so the ids are compared as numbers; as text, "theme10" would
        // sort before "theme9". A sort that was not stable could swap the two.
        EXPECT_LT((*read)[index].id.mid(5).toInt(), (*read)[index + 1].id.mid(5).toInt());
    }
}

TEST_F(FirestoreServiceTest, ReadFailureReachesTheCallerUnchanged)
{
    database->readError = BackendError(BackendError::Code::permissionDenied, "denied");
    EXPECT_EQ(themes().error(), *database->readError);
}

TEST_F(FirestoreServiceTest, OneGenerationIsNoneUntilItsDocumentExistsAndDecodes)
{
    Received<std::optional<Generation>> received(service->generationPublisher("g1"));
    ASSERT_TRUE(received.waitForValues(1));
    // A missing document is delivered as a value without content, not as an error, so the stream
    // stays open for the writes below.
    EXPECT_EQ(received.values.back(), std::nullopt);

    // The document now exists but lacks most fields. The stream sends none a second time, and the
    // console tells this case apart from a missing document.
    database->setDocument("generations/g1", {{"id", "g1"}});
    ASSERT_TRUE(received.waitForValues(2));
    EXPECT_EQ(received.values.back(), std::nullopt);
    EXPECT_TRUE(console->printed().last().startsWith("g1 "));

    database->setDocument("generations/g1", generationDocument("g1", "u1", "theme", 5));
    ASSERT_TRUE(received.waitForValues(3));
    ASSERT_TRUE(received.values.back().has_value());
    EXPECT_EQ(received.values.back()->id, "g1");
}

TEST_F(FirestoreServiceTest, IdsThatAreNotOneSafePathSegmentFailTheStreamWithoutAListener)
{
    // The ids would climb out of the collection, add a path level, leave the segment empty or be
    // 129 characters long.
    for (const QString& id : QStringList{"../users", "a/b", "", QString(129, 'x')}) {
        SCOPED_TRACE(id.toStdString());
        Received<std::optional<Generation>> generation(service->generationPublisher(id));
        Received<std::vector<Character>> characters(service->charactersPublisher(id));
        ASSERT_TRUE(runMainQueueUntil([&] { return generation.error && characters.error; }));
        EXPECT_EQ(generation.error->code(), BackendError::Code::invalidArgument);
        EXPECT_EQ(characters.error->code(), BackendError::Code::invalidArgument);
        // The id is refused before the database is asked, so neither stream leaves a listener
        // behind.
        EXPECT_EQ(database->activeListenerCount(), 0);
    }
}

TEST_F(FirestoreServiceTest, ListenerErrorEndsTheStreamOnce)
{
    Received<std::vector<Character>> received(service->charactersPublisher("u1"));
    ASSERT_TRUE(received.waitForValues(1));
    EXPECT_TRUE(received.values.back().empty()); // no characters is an empty list, not an error

    database->failListeners(BackendError(BackendError::Code::permissionDenied, "gone"));
    ASSERT_TRUE(runMainQueueUntil([&] { return received.error.has_value(); }));
    EXPECT_EQ(received.error->message(), "gone");
    EXPECT_EQ(database->activeListenerCount(), 0);

    // Written at a path the stream was watching. The count staying at 1 shows that nothing is
    // delivered after the error.
    database->setDocument("users/u1/characters/c1", {{"id", "c1"}});
    runMainQueueFor(std::chrono::milliseconds(30));
    EXPECT_EQ(received.values.size(), 1u);
}

TEST_F(FirestoreServiceTest, CancellingStopsEvenWhatIsAlreadyOnItsWay)
{
    Received<std::vector<Generation>> received(service->generationsPublisher("u1"));
    ASSERT_TRUE(received.waitForValues(1));

    // The order matters: the failure is raised first and the subscription cancelled before the
    // main queue runs, so the error is already pending when it must be dropped.
    database->failListeners(BackendError(BackendError::Code::unavailable, "late"));
    received.subscription.cancel();
    runMainQueueFor(std::chrono::milliseconds(30));

    EXPECT_FALSE(received.error.has_value());
    EXPECT_EQ(database->activeListenerCount(), 0);
}

TEST_F(FirestoreServiceTest, StreamsOutlivingTheServiceYieldNothing)
{
    database->setDocument("generations/g1", generationDocument("g1", "u1", "theme", 5));
    Received<std::vector<Generation>> list(service->generationsPublisher("u1"));
    Received<std::optional<Generation>> one(service->generationPublisher("g1"));
    // Both subscriptions exist but the queue has not run yet. The answers therefore arrive without
    // a service to decode them, and come out as an empty list and none although g1 is stored.
    service.reset();

    ASSERT_TRUE(list.waitForValues(1) && one.waitForValues(1));
    EXPECT_TRUE(list.values.back().empty());
    EXPECT_EQ(one.values.back(), std::nullopt);
}

// GIVEN the local backend's own database with generations of two users and two types, and characters.
TEST(FirestoreServiceLocalBackendTest, UserStreamsFilterByUserAndTypeNewestFirst)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::shared_ptr<LocalDocumentDatabase> database =
        LocalDocumentDatabase::open(QDir(folder.path()).filePath("d.sqlite"));
    ASSERT_TRUE(database);
    auto console = std::make_shared<FakeConsole>();
    FirestoreService service(nullptr, database, console);

    // Of these four, "family" is left out by its type and "theirs" by its user. The remaining two
    // come newest first: 3,000 before 1,000.
    ASSERT_TRUE(database->setDocument("generations/old", generationDocument("old", "me", "theme", 1'000)));
    ASSERT_TRUE(database->setDocument("generations/new", generationDocument("new", "me", "theme", 3'000)));
    ASSERT_TRUE(database->setDocument("generations/family", generationDocument("family", "me", "family", 2'000)));
    ASSERT_TRUE(database->setDocument("generations/theirs", generationDocument("theirs", "other", "theme", 2'500)));
    // Inserted as c1, c3, c2, so neither insertion order nor its reverse gives the expected c3,
    // c2, c1; only the creation time does.
    for (const auto& [id, micros] : {std::pair{"c1", 10}, std::pair{"c3", 30}, std::pair{"c2", 20}}) {
        ASSERT_TRUE(database->setDocument(
            QStringLiteral("users/me/characters/") + id,
            {{"id", id}, {"type", "mother"}, {"img_url", "file:///x.jpg"}, {"created_at", {{"$timestamp", micros}}}}));
    }

    Received<std::vector<Generation>> generations(service.generationsPublisher("me"));
    Received<std::vector<Character>> characters(service.charactersPublisher("me"));
    ASSERT_TRUE(generations.waitForValues(1) && characters.waitForValues(1));
    EXPECT_EQ(idsOf(generations.values.back()), (std::vector<QString>{"new", "old"}));
    EXPECT_EQ(idsOf(characters.values.back()), (std::vector<QString>{"c3", "c2", "c1"}));

    // A write after subscribing must produce a second complete list with the new record in its
    // sorted place, not just the added record.
    ASSERT_TRUE(database->setDocument("generations/newest", generationDocument("newest", "me", "theme", 9'000)));
    ASSERT_TRUE(generations.waitForValues(2));
    EXPECT_EQ(idsOf(generations.values.back()), (std::vector<QString>{"newest", "new", "old"}));
}

} // namespace
} // namespace FirestoreServiceTests
