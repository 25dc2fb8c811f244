/*
 * Drives a real AppManager over fakes and checks what it publishes as reads, listeners, cloud
 * calls and the signed-in user change. Documents live in one fake store; the services see it
 * through a wrapper that can fail one-time reads and notes their order, while the tests write to
 * the store directly. Results arrive through the main queue, so a test acts, runs the queue until
 * a condition holds, and then compares. Lists are optionals throughout: no value means not loaded
 * or no longer valid, which differs from a loaded list that is empty. Anything the manager must
 * meet at its start has to be set on the fakes before makeManager is called.
 */
#include "App/AppManager.h"
#include "Fakes/FakeAuthentication.h"
#include "Fakes/FakeCallableFunctions.h"
#include "Fakes/FakeConsole.h"
#include "Fakes/FakeCrashReporter.h"
#include "Fakes/FakeDocumentDatabase.h"
#include "TestSupport.h"

#include "Services/ServiceError.h"

#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace AppManagerTests {
namespace {

// The fake database, with one-time reads of chosen collections failing and every read's collection noted.
class CollectionFailingDatabase final : public DocumentDatabase {
public:
    explicit CollectionFailingDatabase(std::shared_ptr<FakeDocumentDatabase> database)
        : m_database(std::move(database))
    {
    }

    void getDocuments(const DocumentQuery& query, Completion<QuerySnapshot> completion) override
    {
        // Noted before the failure check, so a read that is made to fail is listed too.
        readCollections.push_back(query.collectionPath);
        if (failingCollections.contains(query.collectionPath)) {
            // The error is copied into the closure here, so a later change to readError does not
            // alter a failure already on its way. The return below keeps the moved-from completion
            // from being used again.
            Dispatch::onMain(
                [completion = std::move(completion), error = readError] { completion(std::unexpected(error)); });
            return;
        }
        m_database->getDocuments(query, std::move(completion));
    }
    void getDocument(const QString& path, Completion<DocumentSnapshot> completion) override
    {
        m_database->getDocument(path, std::move(completion));
    }
    // Listeners go straight to the fake: they are neither noted in readCollections nor stopped by
    // failingCollections. A test fails them with failListeners on the fake itself.
    ListenerRegistration addSnapshotListener(const DocumentQuery& query, Completion<QuerySnapshot> listener) override
    {
        return m_database->addSnapshotListener(query, std::move(listener));
    }
    ListenerRegistration addDocumentListener(const QString& path, Completion<DocumentSnapshot> listener) override
    {
        return m_database->addDocumentListener(path, std::move(listener));
    }

    // Compared with the query's whole collectionPath, so an entry fails only the reads of exactly
    // that collection.
    QSet<QString> failingCollections;
    BackendError readError{BackendError::Code::unavailable, "The backend cannot be reached."};
    std::vector<QString> readCollections;

private:
    std::shared_ptr<FakeDocumentDatabase> m_database;
};

// The user_id field is what ties a generation to its user, as all of them share one collection.
// createdMicros sets the place in the list: the tests expect the higher value first.
nlohmann::json generationOf(const std::string& id, const std::string& userId, std::int64_t createdMicros = 1)
{
    return {{"id", id},          {"theme_id", "t1"},    {"type", "theme"},
            {"user_id", userId}, {"status", "pending"}, {"created_at", {{"$timestamp", createdMicros}}}};
}

nlohmann::json characterOf(const std::string& id)
{
    return {{"id", id}, {"type", "father"}, {"img_url", "file:///c.jpg"}, {"created_at", nullptr}};
}

// Keeps the order of the records, so comparisons check sorting as well. An absent list and an
// empty one both give an empty vector; where the difference matters, the test checks has_value
// itself.
template <class T> std::vector<QString> idsOf(const std::optional<std::vector<T>>& records)
{
    std::vector<QString> ids;
    for (const T& record : records.value_or(std::vector<T>{})) {
        ids.push_back(record.id);
    }
    return ids;
}

class AppManagerTest : public testing::Test {
protected:
    // Declared before the wrapper because members are initialised in order of declaration and the
    // wrapper's initialiser takes this pointer.
    std::shared_ptr<FakeDocumentDatabase> documents = std::make_shared<FakeDocumentDatabase>();
    std::shared_ptr<CollectionFailingDatabase> database = std::make_shared<CollectionFailingDatabase>(documents);
    std::shared_ptr<FakeAuthentication> auth = std::make_shared<FakeAuthentication>();
    std::shared_ptr<FakeConsole> console = std::make_shared<FakeConsole>();
    std::shared_ptr<FakeCallableFunctions> functions = std::make_shared<FakeCallableFunctions>();
    std::shared_ptr<Logger> logger = std::make_shared<Logger>(console, std::make_shared<FakeCrashReporter>());

    // Builds new services over the fixture's shared fakes, so a test can still steer and inspect
    // them once the manager runs. The logger is shared as well, which lets tests read the alerts
    // raised through it.
    std::unique_ptr<AppManager> makeManager()
    {
        return std::make_unique<AppManager>(
            std::make_shared<AuthenticationService>(auth, console, "TEAM"),
            std::make_shared<FirestoreService>(logger, database, console),
            std::make_shared<FunctionsService>(functions, std::make_shared<FakeCrashReporter>(), console), logger);
    }

    // Returns once the manager's own authentication service reports the user; the user's lists may
    // still be loading then. A failed ASSERT here leaves only this helper, not the calling test.
    void signIn(const QString& userId, AppManager& manager)
    {
        auth->setUser(AuthUser{userId, true});
        ASSERT_TRUE(runMainQueueUntil([&] { return manager.authenticationService().userId() == userId; }));
    }
};

TEST_F(AppManagerTest, CategoriesAreReadOnceThenThemes)
{
    // Stored as b with order 2, then a with order 1, so the expected a, b cannot come from the
    // order of writing.
    documents->setDocument("categories/b", {{"id", "b"}, {"order", 2}, {"title", "B"}});
    documents->setDocument("categories/a", {{"id", "a"}, {"order", 1}, {"title", "A"}});
    const auto manager = makeManager();
    // The main queue has not run since the manager was built, so no result can have been published
    // yet.
    EXPECT_FALSE(manager->generationCategories().has_value());

    ASSERT_TRUE(runMainQueueUntil([&] { return manager->generationThemes().has_value(); }));
    EXPECT_EQ(idsOf(manager->generationCategories()), (std::vector<QString>{"a", "b"}));
    EXPECT_TRUE(manager->generationThemes()->empty());
    // Comparing the whole vector proves the order and also that neither collection was read twice.
    EXPECT_EQ(database->readCollections, (std::vector<QString>{"categories", "themes"}));
    EXPECT_FALSE(logger->alertError().has_value());
}

TEST_F(AppManagerTest, FailedCategoriesReadRaisesTheAlertLeavesThemEmptyAndThemesAreStillRead)
{
    database->failingCollections = {"categories"};
    documents->setDocument("themes/t", {{"id", "t"},
                                        {"title", "T"},
                                        {"cover_img_urls", nlohmann::json::array()},
                                        {"cover_input_img_urls", nlohmann::json::array()},
                                        {"input_types", {"pet"}},
                                        {"output_type", "image"},
                                        {"requires", ""},
                                        {"category", "a"},
                                        {"disabled", false},
                                        {"order", 0}});
    const auto manager = makeManager();

    ASSERT_TRUE(runMainQueueUntil([&] { return manager->generationThemes().has_value(); }));
    // A failed read still publishes a list, with a value but no entries, instead of leaving it
    // absent as a failed stream does.
    ASSERT_TRUE(manager->generationCategories().has_value());
    EXPECT_TRUE(manager->generationCategories()->empty());
    EXPECT_EQ(idsOf(manager->generationThemes()), std::vector<QString>{"t"});
    ASSERT_TRUE(logger->alertError().has_value());
    EXPECT_EQ(logger->alertError()->localizedDescription(), database->readError.message());
}

TEST_F(AppManagerTest, UserListsAreAbsentUntilAUserIsKnownThenFollowThatUser)
{
    documents->setDocument("generations/g1", generationOf("g1", "ann"));
    documents->setDocument("users/ann/characters/c1", characterOf("c1"));
    const auto manager = makeManager();
    // That something does not happen cannot be awaited as a condition, so the queue runs for a
    // fixed time to let a wrong list show up.
    runMainQueueFor(std::chrono::milliseconds(30));
    EXPECT_FALSE(manager->generations().has_value());
    EXPECT_FALSE(manager->characters().has_value());

    signIn("ann", *manager);
    ASSERT_TRUE(runMainQueueUntil([&] { return manager->generations() && manager->characters(); }));
    EXPECT_EQ(idsOf(manager->generations()), std::vector<QString>{"g1"});
    EXPECT_EQ(idsOf(manager->characters()), std::vector<QString>{"c1"});

    // Attached after the first lists have arrived, so the count of 1 below covers only the change
    // made by g2.
    QSignalSpy generationChanges(manager.get(), &AppManager::generationsChanged);
    documents->setDocument("generations/g2", generationOf("g2", "ann", 2));
    ASSERT_TRUE(runMainQueueUntil([&] { return manager->generations()->size() == 2; }));
    // g2 was created at 2 and g1 at 1, so the newer one leads.
    EXPECT_EQ(idsOf(manager->generations()), (std::vector<QString>{"g2", "g1"}));
    EXPECT_EQ(generationChanges.count(), 1);
}

TEST_F(AppManagerTest, AnotherUsersLateSnapshotNeverReachesTheNewUsersLists)
{
    // Set before the manager exists, so it starts with ann already signed in instead of seeing her
    // arrive.
    auth->user = AuthUser{"ann", true};
    documents->setDocument("generations/a1", generationOf("a1", "ann"));
    documents->setDocument("generations/b1", generationOf("b1", "bob"));
    const auto manager = makeManager();
    ASSERT_TRUE(runMainQueueUntil([&] { return manager->generations() && manager->characters(); }));
    // One listener for the generations and one for the characters.
    EXPECT_EQ(documents->activeListenerCount(), 2);

    // GIVEN the switch to bob is on its way, WHEN ann's streams get a change and then fail late
    auth->setUser(AuthUser{"bob", true});
    // The queue does not run between the switch and these calls, so the manager has not yet
    // handled bob's arrival when ann's data changes. With the value 5, a leaked a2 would be the
    // newest generation.
    documents->setDocument("generations/a2", generationOf("a2", "ann", 5));
    documents->setDocument("users/ann/characters/ca", characterOf("ca"));
    documents->failListeners(BackendError(BackendError::Code::permissionDenied, "ann's access ended"));

    // THEN only bob's lists are published and ann's listeners are gone
    ASSERT_TRUE(runMainQueueUntil([&] { return manager->authenticationService().userId() == "bob"; }));
    ASSERT_TRUE(runMainQueueUntil([&] { return manager->generations() && manager->characters(); }));
    // Gives late deliveries for ann time to arrive before the lists are compared.
    runMainQueueFor(std::chrono::milliseconds(30));
    EXPECT_EQ(idsOf(manager->generations()), std::vector<QString>{"b1"});
    EXPECT_TRUE(manager->characters()->empty());
    EXPECT_EQ(documents->activeListenerCount(), 2);
    // The failure of ann's streams must not even be logged, whereas a current user's failed
    // streams log one error each.
    EXPECT_TRUE(console->errors().isEmpty());
}

TEST_F(AppManagerTest, SigningOutDropsTheListsAndTheirListeners)
{
    auth->user = AuthUser{"ann", true};
    const auto manager = makeManager();
    ASSERT_TRUE(runMainQueueUntil([&] { return manager->generations().has_value(); }));

    auth->setUser(std::nullopt);
    ASSERT_TRUE(runMainQueueUntil([&] { return !manager->generations().has_value(); }));
    // Checked without another wait: once the generations are gone, the characters must be gone
    // too.
    EXPECT_FALSE(manager->characters().has_value());
    EXPECT_EQ(documents->activeListenerCount(), 0);
}

TEST_F(AppManagerTest, FailedStreamLeavesTheListAbsentUntilTheUserChanges)
{
    auth->user = AuthUser{"ann", true};
    const auto manager = makeManager();
    ASSERT_TRUE(runMainQueueUntil([&] { return manager->generations() && manager->characters(); }));

    documents->failListeners(BackendError(BackendError::Code::permissionDenied, "Missing permissions."));
    ASSERT_TRUE(runMainQueueUntil([&] { return !manager->generations() && !manager->characters(); }));
    // One error for each of the two streams. Unlike a failed one-time read, a failed stream raises
    // no alert.
    EXPECT_EQ(console->errors().size(), 2);
    EXPECT_TRUE(console->errors().first().contains("Missing permissions."));
    EXPECT_FALSE(logger->alertError().has_value());

    // A new document must not bring the list back: a failed stream stays ended until another user
    // signs in.
    documents->setDocument("users/ann/characters/c1", characterOf("c1"));
    runMainQueueFor(std::chrono::milliseconds(30));
    EXPECT_FALSE(manager->characters().has_value());

    signIn("bob", *manager);
    ASSERT_TRUE(runMainQueueUntil([&] { return manager->generations() && manager->characters(); }));
}

TEST_F(AppManagerTest, UserIdThatIsNoSafePathSegmentFailsOnlyTheCharactersStream)
{
    // Characters are stored under users/<id>/characters, so this id would turn the path into
    // users/../admins/characters. For generations the id is only a field value to match, so that
    // stream still opens and is the one listener counted below.
    auth->user = AuthUser{"../admins", true};
    const auto manager = makeManager();
    ASSERT_TRUE(runMainQueueUntil([&] { return manager->generations().has_value(); }));
    ASSERT_TRUE(runMainQueueUntil([&] { return !console->errors().isEmpty(); }));
    EXPECT_FALSE(manager->characters().has_value());
    EXPECT_EQ(documents->activeListenerCount(), 1);
}

TEST_F(AppManagerTest, CloudCallsGiveTheResponseOrNothingWithTheAlertRaised)
{
    const auto manager = makeManager();
    functions->answerWith("UploadCharacter",
                          {{"success", true}, {"data", {{"id", "c9"}, {"imageUrl", "file:///c9.jpg"}}}});
    functions->failWith("GenerateFromTheme", BackendError(BackendError::Code::deadlineExceeded, "Timed out."));

    // The outer optional tells whether the completion has run, the inner one whether it brought a
    // response. The wait below tests only the outer ones, so a call that ends with nothing also
    // counts as finished.
    std::optional<std::optional<UploadCharacterResponse>> uploaded;
    manager->uploadCharacter("AAAA", CharacterType::pet, [&](auto response) { uploaded = response; });
    std::optional<std::optional<GenerateFromThemeResponse>> generated;
    manager->generateFromTheme("t1", {}, [&](auto response) { generated = response; });
    ASSERT_TRUE(runMainQueueUntil([&] { return uploaded && generated; }));

    ASSERT_TRUE(uploaded->has_value());
    EXPECT_EQ((*uploaded)->data.imageUrl, "file:///c9.jpg");
    EXPECT_FALSE(generated->has_value());
    ASSERT_TRUE(logger->alertError().has_value());
    EXPECT_EQ(logger->alertError()->localizedDescription(), "Timed out.");

    // This call gets its answer, but the answer says success is false. The caller must receive
    // nothing, just as when the call itself fails.
    functions->answerWith("UploadCharacter", {{"success", false}, {"data", {{"id", ""}, {"imageUrl", ""}}}});
    // Without the reset, the first upload's result would satisfy the wait at once.
    uploaded.reset();
    manager->uploadCharacter("AAAA", CharacterType::pet, [&](auto response) { uploaded = response; });
    ASSERT_TRUE(runMainQueueUntil([&] { return uploaded.has_value(); }));
    EXPECT_FALSE(uploaded->has_value());
    // The alert still held "Timed out." from the earlier call, so this also proves that the newer
    // error replaces it.
    EXPECT_EQ(logger->alertError()->error, AnyError(ServiceError::cloudFunctionFailed()));
}

} // namespace
} // namespace AppManagerTests
