/*
 * Runs the functions service against a local backend in a temporary folder and checks what ends up
 * in its document database and storage folder. A call goes through the service to the registered
 * local functions, which write documents and pictures, and await runs the main queue until the
 * answer is there. A themed generation answers first and is finished later, so followGeneration
 * watches its document from pending to its last status. The fixture seeds the catalogue, then
 * registers the functions, and at the end waits for the functions and the global thread pool
 * before its members are destroyed.
 */
#include "Fakes/FakeConsole.h"
#include "Fakes/FakeCrashReporter.h"
#include "Fakes/FakePlatform.h"
#include "Models/Character.h"
#include "Models/Generation.h"
#include "Models/GenerationCategory.h"
#include "Models/GenerationTheme.h"
#include "Platform/LocalBackend/Functions/LocalCatalogueSeed.h"
#include "Platform/LocalBackend/Functions/LocalFunctions.h"
#include "Platform/LocalBackend/LocalCallableFunctions.h"
#include "Platform/LocalBackend/LocalDocumentDatabase.h"
#include "Platform/LocalBackend/LocalStorageFolder.h"
#include "Services/FunctionsService.h"
#include "Services/ServiceError.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace FunctionsServiceLocalBackendTests {
namespace {

// Turns a call that ends in a completion into a plain return value: start is handed a completion
// that stores its outcome, and the main queue runs until one is stored. If none comes, the
// expectation fails and the caller still gets an error, with the domain "test", instead of an
// empty optional. T cannot be deduced from a lambda, so each call has to name it.
template <class T> std::expected<T, AnyError> await(const std::function<void(FunctionsService::Completion<T>)>& start)
{
    std::optional<std::expected<T, AnyError>> outcome;
    start([&](std::expected<T, AnyError> value) { outcome = std::move(value); });
    EXPECT_TRUE(runMainQueueUntil([&] { return outcome.has_value(); }));
    return outcome.value_or(std::unexpected(AnyError("test", 0, "no answer")));
}

// Gives a plain 64 by 80 picture as PNG in base64, the form in which the service takes pictures.
// ImageDescriptionIsBase64Text expects this very size in its answer, so a change of the numbers
// here has to be made there too.
QString base64Png(QColor colour)
{
    return QString::fromLatin1(encodedPicture(filledPicture(64, 80, colour), "PNG").toBase64());
}

// GIVEN a local backend of its own in a temporary folder, seeded with the catalogue, with its functions
// answering through the functions service.
class FunctionsServiceLocalBackendTest : public testing::Test {
protected:
    // The delay is kept until SetUp passes it to registerAll. A derived fixture gives a longer one
    // to hold a generation in its pending state.
    explicit FunctionsServiceLocalBackendTest(
        std::chrono::milliseconds themedGenerationDelay = std::chrono::milliseconds(10))
        : m_themedGenerationDelay(themedGenerationDelay)
    {
    }

    // The fatal checks come first because documents is dereferenced right after them. When one
    // fails, googletest skips the test body but still runs TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(documents);
        // Puts in the themes and categories that the tests read and that the themed generations
        // name by id.
        LocalCatalogueSeed::seedIfAbsent(*documents, storage);
        LocalFunctions::registerAll(functions, documents, storage, {.themedGenerationDelay = m_themedGenerationDelay});
    }
    // The themed pictures are rendered on the global pool, after the function answered.
    void TearDown() override
    {
        // The functions are waited for before the pool: one that is still running could hand the
        // pool another picture after a wait on the pool had already ended.
        functions.waitForIdle();
        QThreadPool::globalInstance()->waitForDone();
    }

    // The generation's document as it changes, until it is no longer pending.
    std::vector<Generation> followGeneration(const QString& id)
    {
        std::vector<Generation> states;
        // The callback writes to states, which is declared before registration and so is destroyed
        // after it.
        const ListenerRegistration registration =
            documents->addDocumentListener("generations/" + id, [&](auto snapshot) {
                // A failed ASSERT returns from this lambda only. A missing or undecodable snapshot
                // then adds no state, and the wait below goes on until it gives up.
                ASSERT_TRUE(snapshot && snapshot->exists);
                const auto generation = StrictJson::decodeRecord<Generation>(snapshot->data);
                ASSERT_TRUE(generation) << generation.error().message;
                states.push_back(*generation);
            });
        // The empty check has to come first, as back() on an empty vector is undefined. Any status
        // but pending ends the wait, so a failed generation returns as promptly as a completed
        // one.
        EXPECT_TRUE(
            runMainQueueUntil([&] { return !states.empty() && states.back().status != GenerationStatus::pending; }));
        return states;
    }

    // Uploads a picture through the service and returns its address in the storage folder, ready
    // to be the picture of a generation input. A failed upload is reported as a test failure and
    // gives an empty string, so the calling test runs on.
    QString uploadedPicture(CharacterType type)
    {
        const auto uploaded = await<UploadCharacterResponse>(
            [&](auto completion) { service.uploadCharacter(base64Png(Qt::darkCyan), type, completion); });
        // The streamed text is evaluated only when the expectation fails, so error() is not called
        // on a successful result.
        EXPECT_TRUE(uploaded) << uploaded.error().localizedDescription().toStdString();
        return uploaded ? uploaded->data.imageUrl : QString();
    }

    // Declared first so that it is destroyed last: the database and the storage folder both lie
    // inside it and have to be gone before QTemporaryDir removes the tree.
    QTemporaryDir folder;
    std::shared_ptr<LocalDocumentDatabase> documents{LocalDocumentDatabase::open(folder.filePath("documents.sqlite"))};
    LocalStorageFolder storage{folder.filePath("storage")};
    // Names the caller for each function call. This is why uploads land under users/user-1 and
    // generations carry "user-1" as their user.
    LocalCallableFunctions functions{[] { return std::optional<QString>("user-1"); }};
    std::shared_ptr<FakeCrashReporter> crashReporter = std::make_shared<FakeCrashReporter>();
    std::shared_ptr<FakeConsole> console = std::make_shared<FakeConsole>();
    // The functions are a member of the fixture, so the shared pointer gets a deleter that does
    // nothing; the default one would free memory it does not own. The service is declared after
    // the functions and is therefore destroyed before them.
    FunctionsService service{std::shared_ptr<CallableFunctions>(&functions, [](auto*) {}), crashReporter, console};

private:
    // Initialised after all the members above, so none of their initialisers may read it. SetUp is
    // the first to do so.
    std::chrono::milliseconds m_themedGenerationDelay;
};

// GIVEN themed pictures that wait longer than any test before they are made, as the window closes during
// a themed generation's wait.
class ThemedGenerationClosedTest : public FunctionsServiceLocalBackendTest {
protected:
    ThemedGenerationClosedTest()
        : FunctionsServiceLocalBackendTest(std::chrono::minutes(10))
    {
    }
};

// A seeded document passes when it decodes as its record. The cover addresses are file URLs, so
// each can be looked up in the storage folder and then loaded from disk as a real picture.
TEST_F(FunctionsServiceLocalBackendTest, SeededCatalogueDecodesWithPicturesInTheStorageFolder)
{
    const auto categories = documents->document("categories/family");
    ASSERT_TRUE(categories && categories->exists);
    EXPECT_TRUE(StrictJson::decodeRecord<GenerationCategory>(categories->data));

    const auto stored = documents->document("themes/pet-pals");
    ASSERT_TRUE(stored && stored->exists);
    const auto theme = StrictJson::decodeRecord<GenerationTheme>(stored->data);
    ASSERT_TRUE(theme) << theme.error().message;
    EXPECT_EQ(theme->inputTypes, (std::vector{InputType::pet, InputType::child}));
    for (const auto& address : theme->coverImgUrls) {
        EXPECT_TRUE(storage.contains(QUrl(address))) << address.toStdString();
        EXPECT_FALSE(QImage(QUrl(address).toLocalFile()).isNull());
    }

    // A theme edited after the first start is left as it is by the next one.
    nlohmann::json edited = stored->data;
    edited["title"] = "Edited";
    ASSERT_TRUE(documents->setDocument("themes/pet-pals", edited));
    // The edited title is still text, so the document decodes as a theme and this second seeding
    // keeps it.
    LocalCatalogueSeed::seedIfAbsent(*documents, storage);
    EXPECT_EQ(documents->document("themes/pet-pals")->data["title"], "Edited");
}

// Spoils three seed pictures in three ways before seeding again: one is cut short, one is deleted,
// and one is swapped for a link that leads out of the storage folder. An uploaded picture lies
// beside them to show that the repair keeps to the seed's own files.
TEST_F(FunctionsServiceLocalBackendTest, SeedPicturesThatDifferOrAreMissingAreRewrittenAtTheNextStart)
{
    const QDir stored(storage.path());
    // A file that cannot be opened reads as empty. The cover is therefore checked to be non-empty
    // at the start, or two failed reads would later compare as equal.
    const auto contents = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray cover = contents(stored.filePath("pet-pals-cover.png"));
    ASSERT_FALSE(cover.isEmpty());
    // Half the bytes leave a file that still exists under the right name, so looking for its
    // presence alone would miss the damage.
    ASSERT_TRUE(QFile::resize(stored.filePath("pet-pals-cover.png"), cover.size() / 2));
    ASSERT_TRUE(QFile::remove(stored.filePath("seed-child.png")));
    ASSERT_TRUE(QFile::remove(stored.filePath("royal-portrait-cover.png")));
    QTemporaryDir elsewhere;
    const QString outside = QDir(elsewhere.path()).filePath("outside.png");
    // The target of the link does not exist. A write that followed the link would create it, and
    // the check on outside further down would then fail.
    ASSERT_TRUE(QFile::link(outside, stored.filePath("royal-portrait-cover.png")));
    ASSERT_TRUE(storage.store("uploaded.png", "not the seed's"));

    LocalCatalogueSeed::seedIfAbsent(*documents, storage);

    EXPECT_EQ(contents(stored.filePath("pet-pals-cover.png")), cover);
    EXPECT_FALSE(QImage(stored.filePath("seed-child.png")).isNull());
    EXPECT_FALSE(QFileInfo(stored.filePath("royal-portrait-cover.png")).isSymLink());
    EXPECT_FALSE(QImage(stored.filePath("royal-portrait-cover.png")).isNull());
    EXPECT_FALSE(QFileInfo::exists(outside)) << "never written through a link";
    EXPECT_EQ(contents(stored.filePath("uploaded.png")), "not the seed's") << "other pictures are not touched";
}

// Follows an upload from the answer to the document: the id in the answer names a character in the
// caller's own collection, and both must hold the same picture address.
TEST_F(FunctionsServiceLocalBackendTest, UploadedPictureBecomesACharacterOfTheCaller)
{
    const auto uploaded = await<UploadCharacterResponse>(
        [&](auto completion) { service.uploadCharacter(base64Png(Qt::red), CharacterType::grandMother, completion); });
    ASSERT_TRUE(uploaded) << uploaded.error().localizedDescription().toStdString();
    EXPECT_TRUE(uploaded->success);
    EXPECT_TRUE(storage.contains(QUrl(uploaded->data.imageUrl)));

    const auto document = documents->document("users/user-1/characters/" + uploaded->data.id);
    ASSERT_TRUE(document && document->exists);
    const auto character = StrictJson::decodeRecord<Character>(document->data);
    ASSERT_TRUE(character) << character.error().message;
    EXPECT_EQ(character->type, CharacterType::grandMother);
    EXPECT_EQ(character->imgUrl, uploaded->data.imageUrl);
    EXPECT_TRUE(character->createdAt.has_value());

    // Content that is not accepted as a picture fails with the backend's own invalidArgument code,
    // which the service passes on instead of putting its own error in its place.
    const auto notAPicture = await<UploadCharacterResponse>(
        [&](auto completion) { service.uploadCharacter("bm90IGEgcGljdHVyZQ==", CharacterType::boy, completion); });
    ASSERT_FALSE(notAPicture);
    EXPECT_EQ(notAPicture.error().code(), int(BackendError::Code::invalidArgument));
}

// The call answers with an id while the picture is still to be made, so the rest of the story is
// read from the document. The short delay of the fixture leaves time for the listener to see the
// pending state first.
TEST_F(FunctionsServiceLocalBackendTest, ThemedGenerationGoesFromPendingToCompletedWithItsPicture)
{
    const QString child = uploadedPicture(CharacterType::boy);
    const auto started = await<GenerateFromThemeResponse>([&](auto completion) {
        service.generateFromTheme("space-explorer", {{"boy", child, "", ""}}, completion);
    });
    ASSERT_TRUE(started) << started.error().localizedDescription().toStdString();
    ASSERT_TRUE(started->data);

    const std::vector<Generation> states = followGeneration(started->data->generationId);
    // Two states are the least that can show the change; more are allowed, as only the first and
    // the last are looked at.
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states.front().status, GenerationStatus::pending);
    EXPECT_EQ(states.front().url, std::nullopt);
    const Generation& done = states.back();
    EXPECT_EQ(done.status, GenerationStatus::completed);
    EXPECT_EQ(done.themeId, "space-explorer");
    EXPECT_EQ(done.type, "theme");
    EXPECT_EQ(done.userId, "user-1");
    ASSERT_TRUE(done.url);
    EXPECT_TRUE(storage.contains(QUrl(*done.url)));
    // The uploaded picture is 64 pixels wide, so a width of 720 shows that a new picture was made
    // and the input was not just copied.
    EXPECT_EQ(QImage(QUrl(*done.url).toLocalFile()).width(), 720);
}

// Requests that do not fit a theme fail in the call itself, so no generation id comes back. A
// picture in the wrong place is different: that request is accepted, and its generation turns
// failed later. Here each failure reaches the caller as a ServiceError and is recorded once.
TEST_F(FunctionsServiceLocalBackendTest, UnknownThemeOrMismatchedInputsFailAsAGeneration)
{
    const QString child = uploadedPicture(CharacterType::girl);
    // The four rows are an id without a theme, an id with a path in it, one input for a theme with
    // two slots, and an input without a picture address.
    const std::vector<std::pair<QString, std::vector<GenerateFromThemeInput>>> requests{
        {"no-such-theme", {{"girl", child, "", ""}}},
        {"../themes", {{"girl", child, "", ""}}},
        {"royal-portrait", {{"girl", child, "", ""}}}, // the theme has two slots
        {"space-explorer", {{"girl", std::nullopt, "", ""}}},
    };
    for (const auto& [themeId, inputs] : requests) {
        // Drops the record of the round before, so that the count below is that of this request
        // alone.
        crashReporter->clear();
        const auto outcome = await<GenerateFromThemeResponse>(
            [&](auto completion) { service.generateFromTheme(themeId, inputs, completion); });
        ASSERT_FALSE(outcome) << themeId.toStdString();
        EXPECT_EQ(outcome.error().domain(), "corvel.ServiceError");
        EXPECT_FALSE(outcome.error().localizedDescription().isEmpty());
        ASSERT_EQ(crashReporter->records().size(), 1u);
        EXPECT_EQ(crashReporter->records().front().userInfo.value("source"), "generateFromThemeRequest");
    }
}

// The picture is written to disk beside the storage folder, so it is its place that counts against
// it, not a missing file. The call still answers with success, and the refusal shows only in the
// document, which ends as failed and without a url.
TEST_F(FunctionsServiceLocalBackendTest, PictureOutsideTheStorageFolderTurnsTheGenerationFailed)
{
    const QString outside = QUrl::fromLocalFile(folder.filePath("elsewhere.png")).toString();
    QImage(8, 8, QImage::Format_RGB32).save(QUrl(outside).toLocalFile());
    const auto started = await<GenerateFromThemeResponse>([&](auto completion) {
        service.generateFromTheme("space-explorer", {{"boy", outside, "", ""}}, completion);
    });
    ASSERT_TRUE(started && started->data);

    const std::vector<Generation> states = followGeneration(started->data->generationId);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back().status, GenerationStatus::failed);
    EXPECT_EQ(states.back().url, std::nullopt);
}

// GIVEN a themed generation the close stopped before its picture was made, WHEN the backend starts again,
// THEN the generation is finished from its kept inputs, one an older run left without inputs is failed, and a
// finished one is left as it is.
TEST_F(ThemedGenerationClosedTest, AThemedGenerationTheCloseStoppedIsFinishedAtTheNextStart)
{
    const QString child = uploadedPicture(CharacterType::girl);
    // Two documents are put in by hand next to the real generation: a completed one that the
    // restart must leave alone, and below it a pending one that has no kept inputs to be finished
    // from.
    ASSERT_TRUE(documents->setDocument("generations/done", {{"id", "done"},
                                                            {"theme_id", "space-explorer"},
                                                            {"type", "theme"},
                                                            {"user_id", "user-1"},
                                                            {"status", "completed"},
                                                            {"url", "file:///done.jpg"}}));
    ASSERT_TRUE(documents->setDocument("generations/without-inputs", {{"id", "without-inputs"},
                                                                      {"theme_id", "space-explorer"},
                                                                      {"type", "theme"},
                                                                      {"user_id", "user-1"},
                                                                      {"status", "pending"},
                                                                      {"url", nullptr}}));
    const auto started = await<GenerateFromThemeResponse>([&](auto completion) {
        service.generateFromTheme("space-explorer", {{"girl", child, "", ""}}, completion);
    });
    ASSERT_TRUE(started && started->data);
    const QString path = "generations/" + started->data->generationId;

    // The window closes before the picture is made.
    functions.stop();
    // Stopping the functions ended the ten-minute wait without a picture, so the document is still
    // pending, just as a close would leave it.
    ASSERT_EQ(documents->document(path)->data["status"], "pending");

    // Runs before the functions are registered again. It fails the pending generation that has no
    // kept inputs and passes over the one that has them, which registerAll then takes up.
    LocalFunctions::failGenerationsLeftPending(*documents, storage);
    EXPECT_EQ(documents->document(path)->data["status"], "pending");
    EXPECT_EQ(documents->document("generations/without-inputs")->data["status"], "failed");
    LocalCallableFunctions restarted{[] { return std::optional<QString>("user-1"); }};
    // The delay is ten minutes here too, yet the generation is expected to complete within
    // followGeneration's wait: a resumed job does not sit through the delay a second time.
    LocalFunctions::registerAll(restarted, documents, storage, {.themedGenerationDelay = std::chrono::minutes(10)});

    // The resumed job may be done before the listener starts, so the first state seen can already
    // be the completed one. Only the last state is checked for that reason.
    const std::vector<Generation> states = followGeneration(started->data->generationId);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back().status, GenerationStatus::completed);
    ASSERT_TRUE(states.back().url);
    EXPECT_TRUE(QImage(QUrl(*states.back().url).toLocalFile()).width() > 0);
    EXPECT_EQ(documents->document(path)->data["theme_id"], "space-explorer");
    EXPECT_EQ(documents->document("generations/done")->data["status"], "completed");
    // The job may still have its kept inputs to remove after it has set the status, so the pool
    // has to be empty before they are looked up.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(documents->documents(DocumentQuery{.collectionPath = "themedGenerationInputs"})->documents.empty())
        << "the inputs are kept no longer than their job";
    // TearDown waits only for the fixture's own functions, so these are waited for here, before
    // they go out of scope.
    restarted.waitForIdle();
}

// GIVEN seeded documents, two of them with fields of the wrong kinds and one changed but still sound, WHEN
// the backend seeds at its next start, THEN each that no longer decodes as its record is replaced from the
// bundle with a log line, and the sound one stays as it is.
TEST_F(FunctionsServiceLocalBackendTest, ASeededDocumentThatNoLongerDecodesIsReplacedFromTheBundle)
{
    // Three fields get a value of the wrong kind: a text as the order, a number as the title and a
    // number in the list of cover addresses.
    auto theme = documents->document("themes/pet-pals")->data;
    theme["order"] = "x";
    theme["title"] = 5;
    theme["cover_img_urls"] = {1};
    ASSERT_TRUE(documents->setDocument("themes/pet-pals", theme));
    // The order is the field of the wrong kind here: 1.5 is a number, but not a whole one.
    ASSERT_TRUE(documents->setDocument("categories/family", {{"id", "family"}, {"order", 1.5}, {"title", "Family"}}));
    auto renamed = documents->document("themes/royal-portrait")->data;
    renamed["title"] = "Renamed";
    ASSERT_TRUE(documents->setDocument("themes/royal-portrait", renamed));
    // The log is shared between tests, so it is emptied just before the seeding whose lines are
    // counted.
    FakePlatform::shared().logLibrary->clear();

    LocalCatalogueSeed::seedIfAbsent(*documents, storage);

    const auto repaired = StrictJson::decodeRecord<GenerationTheme>(documents->document("themes/pet-pals")->data);
    ASSERT_TRUE(repaired) << repaired.error().message;
    EXPECT_EQ(repaired->title, "Pet Pals");
    EXPECT_TRUE(QFileInfo::exists(QUrl(repaired->coverImgUrls.at(0)).toLocalFile()));
    EXPECT_TRUE(StrictJson::decodeRecord<GenerationCategory>(documents->document("categories/family")->data));
    EXPECT_EQ(documents->document("themes/royal-portrait")->data["title"], "Renamed");
    QStringList logged;
    for (const QString& message : FakePlatform::shared().logLibrary->messages()) {
        logged << message;
    }
    // Two documents were replaced, so two lines are expected. The filters then make sure that each
    // line names a different document and not the same one twice.
    EXPECT_EQ(logged.size(), 2) << logged.join('\n').toStdString();
    EXPECT_EQ(logged.filter("themes/pet-pals").size(), 1);
    EXPECT_EQ(logged.filter("categories/family").size(), 1);
}

// The description arrives as base64 and is decoded before it is compared. Its numbers are the 64
// by 80 of base64Png, and the colour 250, 210, 120, light and with more red than blue, gives
// "bright, warm tones".
TEST_F(FunctionsServiceLocalBackendTest, ImageDescriptionIsBase64Text)
{
    const auto described = await<GetImageDescriptionReponse>(
        [&](auto completion) { service.getImageDescription(base64Png(QColor(250, 210, 120)), completion); });
    ASSERT_TRUE(described) << described.error().localizedDescription().toStdString();
    // With this option a character outside the base64 alphabet is an error. By default Qt skips
    // such characters, and a description sent as plain text would decode to nonsense without a
    // sign of why.
    const auto text =
        QByteArray::fromBase64Encoding(described->data.description.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_TRUE(text);
    EXPECT_EQ(QString::fromUtf8(*text), "A portrait picture of 64 by 80 pixels with bright, warm tones.");
}

} // namespace
} // namespace FunctionsServiceLocalBackendTests
