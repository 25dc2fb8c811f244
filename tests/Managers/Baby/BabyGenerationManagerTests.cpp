/*
 * Tests the manager that turns two parent pictures into a stored baby with a picture and two
 * videos. A generation calls a backend function, takes the picture's address from the answer or
 * waits for it in a document, downloads the picture, renders both videos and writes the record.
 * Scripted functions, an in-memory document database and a recording encoder let the tests steer
 * each of these steps and make it fail. Completions come through the main queue, so tests run it
 * until the outcome is there, often a little longer to catch a second completion. The later tests
 * cover adding variants, the history, interrupted attempts and the decoding of descriptions.
 */
#include "Managers/Baby/BabyGenerationManager.h"

#include "Managers/Baby/BabyMediaFiles.h"
#include "Managers/Baby/GenerationHarness.h"
#include "Managers/RealmManager.h"
#include "Models/GenerateBabyError.h"
#include "Platform/Foundation/FileSystem.h"
#include "Platform/Sqlite/SqliteDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <array>
#include <atomic>
#include <semaphore>

#include <gtest/gtest.h>

namespace BabyGenerationManagerTests {
namespace {

using namespace std::chrono_literals;

// Logged when the generation fails after its picture was fetched, for example on unreadable bytes
// or a refused encoder. The failure test counts this exact text.
constexpr auto nothingGenerated =
    "Both genders are nil or missing BabyId, we don't have anything generated & downloaded.";

// A single colour makes a video frame predictable at any point, which the first-frame check relies
// on.
Image solid(QColor colour, QSize size = {120, 160})
{
    QImage bitmap(size, QImage::Format_RGB32);
    bitmap.fill(colour);
    return Image(bitmap);
}

// A file that cannot be opened reads as empty, so a missing file shows up as a failed comparison.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds a function's reply. Without an address the imageUrl key is left out altogether, which
// sends the manager to the generation's document instead.
nlohmann::json answer(const QString& id, const std::optional<QString>& imageUrl, bool success = true)
{
    nlohmann::json data{{"generationId", id.toStdString()}};
    if (imageUrl) {
        data["imageUrl"] = imageUrl->toStdString();
    }
    return {{"success", success}, {"data", data}};
}

// Looks at the error only when there is one, so an unexpected success gives false and error() is
// never read on a value.
bool isError(const std::expected<GeneratedBaby, AnyError>& result, GenerateBabyError expected)
{
    return !result && result.error() == AnyError(expected);
}

// GIVEN a manager over scripted callable functions, an in-memory document database and a recording video
// encoder, with a generated picture waiting in the storage folder.
class BabyGenerationManagerTest : public testing::Test {
public:
    void SetUp() override
    {
        // The fake platform is shared by the whole process, so what an earlier test left in it has
        // to go first.
        FakePlatform::shared().clear();
        generatedPicture = solid(QColor(250, 200, 180), {64, 64});
        // The picture has to lie in the harness's own storage: the FileOutsideStorage row shows
        // that a local file elsewhere is refused.
        pictureUrl = *harness.storage.store("generated.png", generatedPicture.pngData());
    }

    // These members are public because the failure rows change the fixture from lambdas that are
    // not part of the class.
    std::shared_ptr<FakeCallableFunctions> functions = std::make_shared<FakeCallableFunctions>();
    std::shared_ptr<FakeDocumentDatabase> documents = std::make_shared<FakeDocumentDatabase>();
    std::shared_ptr<FakeVideoEncoderFactory> encoders = std::make_shared<FakeVideoEncoderFactory>();
    GenerationHarness harness{functions, documents, encoders, 0.05};
    Image firstParent = solid(Qt::red, {900, 600});
    Image secondParent = solid(Qt::blue);
    Image generatedPicture;
    QUrl pictureUrl;
};

TEST_F(BabyGenerationManagerTest, DrawsTheVariantFromTheMaleProbability)
{
    struct Case {
        const char* probability;
        int expectedBoys;
    };
    // A draw means a boy when it is not above the probability. With 50 those are the draws 0 to
    // 50, which makes 51; with 0 the draw 0 still counts, and only -1 rules boys out.
    for (const Case& row : {Case{"100", 101}, Case{"-1", 0}, Case{"50", 51}, Case{"0", 1}}) {
        harness.remoteConfigSource->active["proba_baby_is_male"] = row.probability;
        harness.draws.clear();
        // Each value from 0 to 100 is fed in once, so the number of boys is exact and not a matter
        // of chance.
        for (int draw = 0; draw <= 100; ++draw) {
            harness.draws.push_back(draw);
        }
        harness.drawIndex = 0;
        int boys = 0;
        for (int draw = 0; draw <= 100; ++draw) {
            boys += harness.manager->randomGender() == Gender::boy ? 1 : 0;
        }
        EXPECT_EQ(boys, row.expectedBoys) << "p = " << row.probability;
    }
}

struct VariantCase {
    Gender gender;
    bool addressInAnswer; // else it comes through the generation's document
    // Both values must lead to a stored baby: a false flag does not stop a generation whose
    // picture arrives.
    bool success;
};

class BabyGenerationVariantTest : public BabyGenerationManagerTest, public testing::WithParamInterface<VariantCase> {};

TEST_P(BabyGenerationVariantTest, StoresANewBabyWithTheVariantsMedia)
{
    const VariantCase row = GetParam();
    const bool family = row.gender == Gender::boyandfamily || row.gender == Gender::girlandfamily;
    const QString function = family ? "GenerateFamily" : "Generate";
    functions->answerWith(
        function,
        answer("gen-1", row.addressInAnswer ? std::optional(pictureUrl.toString()) : std::nullopt, row.success));

    auto outcome = harness.start(std::nullopt, row.gender, firstParent, secondParent, "tall", std::nullopt);
    if (!row.addressInAnswer) {
        // Snapshots without a text "url" keep the generation waiting.
        ASSERT_TRUE(runMainQueueUntil([&] { return documents->activeListenerCount() == 1; }));
        // Written only once the listener is in place, so the generation sees these unfinished
        // states before the real address.
        documents->setDocument("generations/gen-1", {{"status", "pending"}});
        documents->setDocument("generations/gen-1", {{"url", 42}});
        runMainQueueFor(30ms);
        EXPECT_EQ(outcome->completions, 0);
        documents->setDocument("generations/gen-1", {{"url", pictureUrl.toString().toStdString()}});
    }
    ASSERT_TRUE(runMainQueueUntil([&] { return outcome->completions > 0; }));
    // More time after the first completion, so that a second one would be noticed by the count
    // below.
    runMainQueueFor(30ms);

    EXPECT_EQ(outcome->completions, 1);
    EXPECT_TRUE(outcome->allOnMainThread);
    // Once an address has come through the document, its listener has to be removed; with the
    // address in the answer there must be none either.
    EXPECT_EQ(documents->activeListenerCount(), 0);
    ASSERT_EQ(functions->calls.size(), 1u);
    const auto& call = functions->calls[0];
    EXPECT_EQ(call.name, function);
    EXPECT_EQ(call.timeout, 180s);
    EXPECT_EQ(call.data["gender"], rawValue(row.gender).toStdString());
    if (family) {
        // No existing baby: no base picture.
        EXPECT_EQ(call.data["pictureC"], "");
    } else {
        // A description travels as base64 of its text, while an absent one is sent as an explicit
        // null under its key.
        EXPECT_EQ(call.data["pictureA_description"], QByteArray("tall").toBase64().toStdString());
        EXPECT_TRUE(call.data["pictureB_description"].is_null());
        EXPECT_EQ(call.data["model"], "local-blend");
    }

    ASSERT_TRUE(outcome->result) << outcome->result.error().localizedDescription().toStdString();
    EXPECT_FALSE(outcome->historyWriteError);
    const GeneratedBaby& baby = *outcome->result;
    EXPECT_EQ(baby.uid, "gen-1");
    EXPECT_EQ(baby.gender(), row.gender);
    // The record keeps the first parent in the very text that was sent as pictureA.
    EXPECT_EQ(baby.firstParent.toStdString(), call.data["pictureA"].get<std::string>());
    EXPECT_EQ(baby.firstParentDescription, "tall");
    for (const Gender variant : BabyMediaFiles::historyVariantOrder) {
        EXPECT_EQ(baby.media(variant).has_value(), variant == row.gender);
    }
    const BabyMediaPaths& media = *baby.media(row.gender);
    // The picture file holds the PNG bytes under its ".jpg" name.
    EXPECT_EQ(media.picturePath,
              harness.files
                  .getFilePath(BabyMediaFiles::baseName("gen-1", row.gender, BabyMediaFiles::MediaFile::picture),
                               FileExtension::jpg)
                  ->toLocalFile());
    // The expected bytes are the served picture decoded and encoded again, so the comparison does
    // not depend on the served file being copied byte for byte.
    EXPECT_EQ(readAll(media.picturePath), Image::decode(generatedPicture.pngData()).pngData());
    // Both videos go first parent, second parent, baby, from the pictures as given, each written beside its
    // name and then put in its place.
    ASSERT_EQ(encoders->recordings.size(), 2u);
    using BabyMediaFiles::MediaFile;
    const auto attemptPath = [&](MediaFile file) {
        return harness.files
            .getFilePath(BabyMediaFiles::attemptBaseName("gen-1", row.gender, file), FileExtension::mp4)
            ->toLocalFile();
    };
    EXPECT_EQ(encoders->recordings[0]->path, attemptPath(MediaFile::video));
    EXPECT_EQ(encoders->recordings[1]->path, attemptPath(MediaFile::videoWatermarked));
    EXPECT_EQ(readAll(*media.videoPath), FakeVideoEncoderFactory::fakeVideoBytes);
    EXPECT_EQ(readAll(*media.videoWatermarkedPath), FakeVideoEncoderFactory::fakeVideoBytes);
    EXPECT_FALSE(QFileInfo::exists(attemptPath(MediaFile::video)));
    // Three files remain: the picture and the two videos under their final names.
    EXPECT_EQ(QDir(harness.documentsPath()).entryList(QDir::Files).size(), 3) << "the attempt's note is gone";
    // The first frame is the red first parent: its luma and chroma in the encoder's colour space.
    const Yuv420Buffer& firstFrame = encoders->recordings[0]->frames.front();
    // The chroma planes have half the width and height of the luma plane, so (128, 128) there and
    // (256, 256) in luma are the same spot in the frame.
    EXPECT_EQ((std::array<int, 3>{firstFrame.at(0, 256, 256), firstFrame.at(1, 128, 128), firstFrame.at(2, 128, 128)}),
              (std::array<int, 3>{82, 90, 240}));

    const auto stored = harness.realm.generatedBabies();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].uid, "gen-1");
    EXPECT_EQ(stored[0].media(row.gender)->picturePath, media.picturePath);
}

INSTANTIATE_TEST_SUITE_P(Variants, BabyGenerationVariantTest,
                         testing::Values(VariantCase{Gender::boy, true, true}, VariantCase{Gender::girl, false, true},
                                         VariantCase{Gender::boyandfamily, true, false},
                                         VariantCase{Gender::girlandfamily, false, false},
                                         VariantCase{Gender::boy, false, false},
                                         VariantCase{Gender::girlandfamily, true, true}),
                         [](const auto& testInfo) {
                             // Test names must be unique within the suite, and boy and
                             // girlandfamily each occur twice, so the name is put together from
                             // all three fields.
                             const VariantCase& row = testInfo.param;
                             return rawValue(row.gender).toStdString() +
                                    (row.addressInAnswer ? "_addressInAnswer" : "_addressInDocument") +
                                    (row.success ? "_succeeds" : "_fails");
                         });

struct FailureCase {
    const char* name;
    // Runs after the default good answer has been set, so a row changes only what it wants to
    // break.
    std::function<void(BabyGenerationManagerTest&)> arrange;
    bool firstParentMissing = false;
    std::optional<GenerateBabyError> expected; // none: the download's own error
    // Set for the rows in which the picture was fetched but could not be turned into media.
    bool logsNothingGenerated = false;
    // False where a parent picture is missing or gives no JPEG, since the generation must then end
    // before the backend is called.
    bool callsFunction = true;
};

class BabyGenerationFailureTest : public BabyGenerationManagerTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(BabyGenerationFailureTest, EndsWithOneError)
{
    const FailureCase& row = GetParam();
    functions->answerWith("Generate", answer("gen-1", pictureUrl.toString()));
    row.arrange(*this);

    const auto outcome = harness.generate(
        std::nullopt, Gender::girl, row.firstParentMissing ? std::nullopt : std::optional(firstParent), secondParent);

    EXPECT_EQ(outcome->completions, 1);
    EXPECT_TRUE(outcome->allOnMainThread);
    ASSERT_FALSE(outcome->result);
    if (row.expected) {
        EXPECT_TRUE(isError(outcome->result, *row.expected))
            << outcome->result.error().localizedDescription().toStdString();
    } else {
        // A failed download is passed on with its own error, not replaced by one of the generation
        // errors, so its domain is what identifies it.
        EXPECT_EQ(outcome->result.error().domain(), "corvel.DownloadError");
    }
    EXPECT_EQ(functions->calls.size(), row.callsFunction ? 1u : 0u);
    EXPECT_EQ(documents->activeListenerCount(), 0);
    const auto messages = harness.logger.messages();
    EXPECT_EQ(std::ranges::count(messages, QString(nothingGenerated)), row.logsNothingGenerated ? 1 : 0);
    EXPECT_TRUE(harness.realm.generatedBabies().empty());
}

// Replaces the default reply, keeping its id and changing only the address.
void answerWithAddress(BabyGenerationManagerTest& test, const QString& address)
{
    test.functions->answerWith("Generate", answer("gen-1", address));
}

// After the name and the arrangement, the values stand for the missing first parent, the expected
// error, the log line and the function call; those left out keep their defaults. Errors found
// before the download give cannotGenerate, and those after it give downloadFailed. The id "../gen"
// is refused because ids become part of file names.
INSTANTIATE_TEST_SUITE_P(
    Failures, BabyGenerationFailureTest,
    testing::Values(
        FailureCase{"MissingParent", [](auto&) {}, true, GenerateBabyError::cannotGenerate, false, false},
        FailureCase{"ParentWithoutJpeg", [](auto& test) { test.firstParent = Image(); }, false,
                    GenerateBabyError::cannotGenerate, false, false},
        FailureCase{"CallFails",
                    [](auto& test) {
                        test.functions->failWith("Generate",
                                                 BackendError(BackendError::Code::deadlineExceeded, "late"));
                    },
                    false, GenerateBabyError::cannotGenerate},
        FailureCase{"DecodingFails",
                    [](auto& test) {
                        // This reply lacks "success", the next row's lacks "data"; both must end
                        // the same way.
                        test.functions->answerWith("Generate", {{"data", {{"generationId", "x"}}}});
                    },
                    false, GenerateBabyError::cannotGenerate},
        FailureCase{"NoData",
                    [](auto& test) {
                        test.functions->answerWith("Generate", {{"success", true}});
                    },
                    false, GenerateBabyError::cannotGenerate},
        FailureCase{
            "UnsafeGenerationId",
            [](auto& test) { test.functions->answerWith("Generate", answer("../gen", test.pictureUrl.toString())); },
            false, GenerateBabyError::cannotGenerate},
        FailureCase{"AddressDoesNotParse", [](auto& test) { answerWithAddress(test, "https://exa mple.com/%zz"); },
                    false, GenerateBabyError::cannotGenerate},
        FailureCase{"PlainHttpAddress", [](auto& test) { answerWithAddress(test, "http://example.com/baby.png"); },
                    false, GenerateBabyError::cannotGenerate},
        FailureCase{"FileOutsideStorage",
                    [](auto& test) {
                        // The history's database file does exist, so this row fails because of
                        // where the file lies and not because it is missing.
                        answerWithAddress(
                            test, QUrl::fromLocalFile(test.harness.folder.filePath("default.realm")).toString());
                    },
                    false, GenerateBabyError::cannotGenerate},
        FailureCase{"DownloadFails",
                    [](auto& test) { answerWithAddress(test, test.harness.storage.urlFor("missing.png").toString()); },
                    false, std::nullopt},
        FailureCase{"BytesAreNoPicture",
                    [](auto& test) {
                        // Here the download itself succeeds and only the decoding fails, which
                        // separates this row from DownloadFails.
                        answerWithAddress(test, test.harness.storage.store("text.png", "not a picture")->toString());
                    },
                    false, GenerateBabyError::downloadFailed, true},
        FailureCase{"DocumentSaysFailed",
                    [](auto& test) {
                        test.functions->answerWith("Generate", answer("gen-1", std::nullopt));
                        // Set before the generation starts, so the failed status is already there
                        // when the listener is attached.
                        test.documents->setDocument("generations/gen-1", {{"status", "failed"}});
                    },
                    false, GenerateBabyError::cannotGenerate},
        FailureCase{"VideoNotRendered", [](auto& test) { test.encoders->failures.refuseWith = "no encoder"; }, false,
                    GenerateBabyError::downloadFailed, true},
        FailureCase{"VideoFrameNotWritten", [](auto& test) { test.encoders->failures.appendFailsAt = 0; }, false,
                    GenerateBabyError::downloadFailed, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(BabyGenerationManagerTest, WaitsWithoutLimitForADocumentThatNeverGetsATextUrl)
{
    functions->answerWith("Generate", answer("gen-1", std::nullopt));
    const auto outcome = harness.start(std::nullopt, Gender::boy, firstParent, secondParent);
    ASSERT_TRUE(runMainQueueUntil([&] { return documents->activeListenerCount() == 1; }));
    documents->setDocument("generations/gen-1", {{"url", nullptr}, {"status", "pending"}});
    // An error from the listener must not end the generation either; it goes on waiting and its
    // listener stays active.
    documents->failListeners(BackendError(BackendError::Code::unavailable, "offline"));
    runMainQueueFor(100ms);

    EXPECT_EQ(outcome->completions, 0);
    EXPECT_TRUE(harness.manager->generationListener().isActive());
}

TEST_F(BabyGenerationManagerTest, TwoWaitingGenerationsKeepTheirOwnListeners)
{
    int call = 0;
    functions->answers["Generate"] = [&](const nlohmann::json&) {
        // Numbers the replies in call order, so the two generations wait on different documents.
        return FakeCallableFunctions::Outcome(answer(QString("gen-%1").arg(++call), std::nullopt));
    };
    const auto first = harness.start(std::nullopt, Gender::boy, firstParent, secondParent);
    const auto second = harness.start(std::nullopt, Gender::girl, firstParent, secondParent);
    ASSERT_TRUE(runMainQueueUntil([&] { return documents->activeListenerCount() == 2; }));

    documents->setDocument("generations/gen-1", {{"url", pictureUrl.toString().toStdString()}});
    ASSERT_TRUE(runMainQueueUntil([&] { return first->completions == 1; }));
    // The second generation must not react to the first one's document, and the end of the first
    // must take away only its own listener.
    EXPECT_EQ(second->completions, 0);
    EXPECT_EQ(documents->activeListenerCount(), 1);

    documents->setDocument("generations/gen-2", {{"url", pictureUrl.toString().toStdString()}});
    ASSERT_TRUE(runMainQueueUntil([&] { return second->completions == 1; }));
    EXPECT_EQ(first->result->uid, "gen-1");
    EXPECT_EQ(second->result->uid, "gen-2");
    EXPECT_EQ(harness.realm.generatedBabies().size(), 2u);
}

TEST_F(BabyGenerationManagerTest, AWaitingGenerationOutlivesTheBackendsHoldOnTheCall)
{
    // The fake, like the backends, lets go of the call's completion once it has answered.
    functions->answerWith("Generate", answer("gen-1", std::nullopt));
    const auto outcome = harness.start(std::nullopt, Gender::boy, firstParent, secondParent);
    ASSERT_TRUE(runMainQueueUntil([&] { return documents->activeListenerCount() == 1; }));
    // Gives the fake time to drop the completion. After that the waiting generation has to be kept
    // alive by something other than the call.
    runMainQueueFor(50ms);

    documents->setDocument("generations/gen-1", {{"url", pictureUrl.toString().toStdString()}});

    ASSERT_TRUE(runMainQueueUntil([&] { return outcome->completions == 1; }));
    ASSERT_TRUE(outcome->result) << outcome->result.error().localizedDescription().toStdString();
    EXPECT_EQ(outcome->result->uid, "gen-1");
    EXPECT_EQ(documents->activeListenerCount(), 0);
}

TEST_F(BabyGenerationManagerTest, TheBackgroundStepFinishesWithWhatItHoldsWhenTheManagerIsGone)
{
    struct Case {
        const char* name;
        bool historyRefuses;
    };
    for (const Case& row : {Case{"recorded", false}, Case{"the history refuses the record", true}}) {
        SCOPED_TRACE(row.name);
        // The encoder factory lives only as long as what the manager handed to the step.
        auto onlyTheManagersEncoders = std::make_shared<FakeVideoEncoderFactory>();
        // Holds the background step inside the encoder until the manager has been destroyed, so
        // the order of events does not depend on timing.
        std::binary_semaphore managerGone{0};
        std::atomic<bool> rendering = false;
        onlyTheManagersEncoders->beforeEncoding = [&] {
            // Only the first of the two encodings waits. The semaphore is released once, so a
            // second acquire would block for good.
            if (!rendering.exchange(true)) {
                managerGone.acquire();
            }
        };
        // The factory is moved in, so the test keeps no share of it that could hide a step relying
        // on the manager to keep it alive.
        GenerationHarness gone{functions, documents, std::move(onlyTheManagersEncoders), 0.05};
        if (row.historyRefuses) {
            // The trigger makes SQLite abort the insert with a known message. It belongs to the
            // database file, so it also applies to the connection the harness already has open.
            ASSERT_TRUE(SqliteDatabase::open(gone.folder.filePath("default.realm"))
                            ->executeScript("CREATE TRIGGER refuse BEFORE INSERT ON GeneratedBaby "
                                            "BEGIN SELECT RAISE(ABORT, 'disk says no'); END;"));
        }
        const QUrl address = *gone.storage.store("generated.png", generatedPicture.pngData());
        functions->answerWith("Generate", answer("gen-1", address.toString()));
        const auto outcome = gone.start(std::nullopt, Gender::boy, firstParent, secondParent);
        // The manager may go only when rendering has begun; destroyed earlier, it would leave a
        // different step unfinished than the one this test is about.
        ASSERT_TRUE(runMainQueueUntil([&] { return rendering.load(); }));

        gone.manager.reset();
        managerGone.release();

        ASSERT_TRUE(runMainQueueUntil([&] { return outcome->completions > 0; }));
        runMainQueueFor(50ms);
        EXPECT_EQ(outcome->completions, 1) << "every path ends in one completion";
        ASSERT_TRUE(outcome->result) << outcome->result.error().localizedDescription().toStdString();
        EXPECT_EQ(outcome->result->uid, "gen-1");
        EXPECT_TRUE(QFile::exists(outcome->result->boy->picturePath));
        EXPECT_EQ(outcome->historyWriteError.has_value(), row.historyRefuses);
        EXPECT_EQ(gone.realm.generatedBabies().size(), row.historyRefuses ? 0U : 1U);
        if (row.historyRefuses) {
            // The same message has to reach the caller beside the result and also stand last in
            // the log.
            EXPECT_TRUE(outcome->historyWriteError->localizedDescription().contains("disk says no"));
            EXPECT_TRUE(gone.logger.messages().back().contains("disk says no"));
        }
    }
}

TEST_F(BabyGenerationManagerTest, DrawsAVariantOnlyWhenNoneIsGiven)
{
    struct Case {
        std::optional<Gender> given;
        const char* probability;
        Gender expected;
        std::size_t draws;
    };
    harness.draws = {50};
    int babies = 0;
    // In the first two rows the probability points to the other gender, so a needless draw would
    // change the result. The last two leave the choice to the draw of 50: at 100 it gives a boy,
    // at -1 a girl.
    for (const Case& row : {Case{Gender::girl, "100", Gender::girl, 0}, Case{Gender::boy, "-1", Gender::boy, 0},
                            Case{std::nullopt, "100", Gender::boy, 1}, Case{std::nullopt, "-1", Gender::girl, 1}}) {
        SCOPED_TRACE(row.probability);
        harness.remoteConfigSource->active["proba_baby_is_male"] = row.probability;
        harness.drawIndex = 0;
        functions->calls.clear();
        // A baby of its own each time: a stored baby's files are never written again.
        functions->answerWith("Generate", answer(QString("gen-%1").arg(++babies), pictureUrl.toString()));

        const auto outcome = harness.generate(std::nullopt, row.given, firstParent, secondParent);

        ASSERT_TRUE(outcome->result);
        EXPECT_EQ(outcome->result->gender(), row.expected);
        ASSERT_EQ(functions->calls.size(), 1U);
        EXPECT_EQ(functions->calls[0].data["gender"], rawValue(row.expected).toStdString());
        // The index moves on with each draw taken, so it stays at 0 when the caller names the
        // variant.
        EXPECT_EQ(harness.drawIndex, row.draws);
    }
}

// GIVEN a stored girl whose picture file exists.
class BabyGenerationExistingBabyTest : public BabyGenerationManagerTest {
protected:
    void SetUp() override
    {
        // The override replaces the base SetUp, so it has to be called here; the tests below need
        // the stored picture and its address.
        BabyGenerationManagerTest::SetUp();
        const QString picturePath =
            harness.files.saveMediaToDisk("girl picture bytes", "old_girl_picture.jpg")->toLocalFile();
        existing = GeneratedBaby{.uid = "old",
                                 .createdAt = *DateTime::fromSecondsSinceReferenceDate(1000),
                                 .firstParent = "A",
                                 .secondParent = "B"};
        existing.setGender(Gender::girl);
        // Only the picture is a real file. "v" and "w" name none, so the girl is in the record but
        // too incomplete for the history listing.
        existing.girl = BabyMediaPaths{.picturePath = picturePath, .videoPath = "v", .videoWatermarkedPath = "w"};
        ASSERT_TRUE(harness.realm.write([&](auto& transaction) { transaction.add(existing); }));
    }

    GeneratedBaby existing;
};

TEST_F(BabyGenerationExistingBabyTest, AFurtherVariantFillsOnlyEmptyMediaUnderTheBabysId)
{
    // The replies carry other ids than the baby's. Neither may show up in the record or in a file
    // name, which must go on using "old".
    functions->answerWith("GenerateFamily", answer("gen-9", pictureUrl.toString()));
    functions->answerWith("Generate", answer("gen-10", pictureUrl.toString()));

    const auto family = harness.generate(existing, Gender::girlandfamily, firstParent, secondParent);
    ASSERT_TRUE(family->result) << family->result.error().localizedDescription().toStdString();
    // The family variant is built on the stored girl's picture file.
    EXPECT_EQ(functions->calls[0].data["pictureC"], QByteArray("girl picture bytes").toBase64().toStdString());
    // The history's copy is not stored itself: the variant still lands on the stored record.
    GeneratedBaby copy = *family->result;
    // Without a row id the record has to be found by its uid.
    copy.rowId.reset();
    const auto boy = harness.generate(copy, Gender::boy, firstParent, secondParent);
    ASSERT_TRUE(boy->result);

    const auto stored = harness.realm.generatedBabies();
    ASSERT_EQ(stored.size(), 1u);
    const GeneratedBaby& baby = stored[0];
    EXPECT_EQ(baby.uid, "old");
    EXPECT_EQ(baby.createdAt, existing.createdAt);
    EXPECT_EQ(baby.gender(), Gender::girl);
    EXPECT_EQ(baby.firstParent, "A");
    EXPECT_EQ(baby.girl->picturePath, existing.girl->picturePath);
    EXPECT_EQ(baby.girlandfamily->picturePath, QDir(harness.documentsPath()).filePath("old_girlandfamily_picture.jpg"));
    EXPECT_EQ(baby.boy->picturePath, QDir(harness.documentsPath()).filePath("old_boy_picture.jpg"));
    EXPECT_FALSE(baby.boyandfamily);
    // Stored record and history copy alike complete with the record as it was written.
    EXPECT_EQ(family->result->rowId, baby.rowId);
    // This result was returned before the boy was made, so it does not hold him, while the boy's
    // result equals the final record.
    EXPECT_FALSE(family->result->boy);
    EXPECT_EQ(*boy->result, baby);
}

TEST_F(BabyGenerationExistingBabyTest, AnOutdatedCopyNeverErasesVariantsStoredSince)
{
    functions->answerWith("Generate", answer("gen-9", pictureUrl.toString()));
    functions->answerWith("GenerateFamily", answer("gen-10", pictureUrl.toString()));
    // Read before the boy is added, this copy keeps its row id but knows nothing of him. Writing
    // it back whole would erase him.
    const GeneratedBaby outdated = harness.realm.generatedBabies().at(0);
    ASSERT_TRUE(outdated.rowId);
    ASSERT_TRUE(harness.generate(outdated, Gender::boy, firstParent, secondParent)->result);

    // A screen still holds the copy from before the boy was added.
    const auto family = harness.generate(outdated, Gender::girlandfamily, firstParent, secondParent);

    ASSERT_TRUE(family->result);
    const auto stored = harness.realm.generatedBabies();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored[0].boy) << "a variant, once set, is not replaced";
    EXPECT_TRUE(stored[0].girl);
    EXPECT_TRUE(stored[0].girlandfamily);
    // The caller gets the merged record back, including the boy that its own copy lacked.
    EXPECT_TRUE(family->result->boy);
}

TEST_F(BabyGenerationExistingBabyTest, AFailingWriteIsLoggedAndTheRecordStillCompletes)
{
    functions->answerWith("Generate", answer("gen-9", pictureUrl.toString()));
    GeneratedBaby unknown = existing;
    // No row has this id, so the update finds nothing to write to while everything before it
    // succeeds.
    unknown.rowId = 9999;

    const auto outcome = harness.generate(unknown, Gender::boy, firstParent, secondParent);

    ASSERT_TRUE(outcome->result);
    // The new media are still handed over; the failed write is reported beside the result and does
    // not replace it.
    EXPECT_TRUE(outcome->result->boy);
    EXPECT_EQ(outcome->completions, 1);
    EXPECT_EQ(harness.logger.messages().back(), "The baby is not stored");
    ASSERT_TRUE(outcome->historyWriteError);
    EXPECT_EQ(outcome->historyWriteError->localizedDescription(), "The baby is not stored");
}

TEST_F(BabyGenerationManagerTest, ANewBabyTheHistoryRefusesStillCompletesWithTheFailedWriteBesideIt)
{
    functions->answerWith("Generate", answer("gen-1", pictureUrl.toString()));
    // A second connection to the same file plants the trigger, since the refusal has to come from
    // the database itself.
    auto other = SqliteDatabase::open(harness.folder.filePath("default.realm"));
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->executeScript("CREATE TRIGGER refuse BEFORE INSERT ON GeneratedBaby "
                                     "BEGIN SELECT RAISE(ABORT, 'disk says no'); END;"));

    const auto outcome = harness.generate(std::nullopt, Gender::boy, firstParent, secondParent);

    ASSERT_TRUE(outcome->result);
    EXPECT_TRUE(outcome->result->boy);
    EXPECT_EQ(outcome->completions, 1);
    ASSERT_TRUE(outcome->historyWriteError);
    EXPECT_TRUE(outcome->historyWriteError->localizedDescription().contains("disk says no"));
    // The insert was aborted, so the history stays empty although the caller holds a complete
    // baby.
    EXPECT_TRUE(harness.realm.generatedBabies().empty());
    const auto logged = harness.logger.messages();
    EXPECT_TRUE(std::ranges::any_of(logged, [](const QString& line) { return line.contains("disk says no"); }));
}

TEST_F(BabyGenerationExistingBabyTest, HistoryFindsMediaByFileNameAndLeavesOutBabiesWithoutFiles)
{
    // The stored paths are stale; the three boy files exist under the current documents folder. The old
    // girl and a second baby have no complete variant.
    GeneratedBaby complete{.uid = "new", .firstParentDescription = "tall"};
    // The path is stale and no video is recorded at all. The listing has to build the file names
    // from the uid and the variant, then look in the current folder.
    complete.boy = BabyMediaPaths{.picturePath = "/elsewhere/p.jpg"};
    GeneratedBaby withoutFiles{.uid = "gone"};
    withoutFiles.girl = BabyMediaPaths{.picturePath = "/elsewhere/gone.jpg"};
    ASSERT_TRUE(harness.realm.write([&](auto& transaction) {
        transaction.add(complete);
        transaction.add(withoutFiles);
    }));
    // A variant counts as complete only with all three files, which is why the fixture's girl, who
    // has just a picture, is left out.
    for (const auto file : {BabyMediaFiles::MediaFile::picture, BabyMediaFiles::MediaFile::video,
                            BabyMediaFiles::MediaFile::videoWatermarked}) {
        ASSERT_TRUE(harness.files.saveMediaToDisk("x", BabyMediaFiles::fileName("new", Gender::boy, file)));
    }

    const auto history = harness.manager->getHistory();

    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].uid, "new");
    EXPECT_EQ(history[0].boy->picturePath, QDir(harness.documentsPath()).filePath("new_boy_picture.jpg"));
    EXPECT_EQ(history[0].firstParentDescription, "tall");
    // Babies from the history carry no row id. A further variant made from such a copy therefore
    // relies on the match by uid.
    EXPECT_FALSE(history[0].rowId);
    // Once for the listing, however many babies it leaves out.
    EXPECT_EQ(std::ranges::count(harness.logger.messages(),
                                 "Both genders are nil, we don't have anything generated & downloaded."),
              1);
}

TEST_F(BabyGenerationExistingBabyTest, HistoryBadgeRules)
{
    // The record names no media. The files that addFiles writes under its uid are enough to make
    // it part of the history.
    GeneratedBaby complete{.uid = "new", .createdAt = *DateTime::fromSecondsSinceReferenceDate(5000)};
    ASSERT_TRUE(harness.realm.write([&](auto& transaction) { transaction.add(complete); }));
    const auto addFiles = [&] {
        for (const auto file : {BabyMediaFiles::MediaFile::picture, BabyMediaFiles::MediaFile::video,
                                BabyMediaFiles::MediaFile::videoWatermarked}) {
            harness.files.saveMediaToDisk("x", BabyMediaFiles::fileName("new", Gender::girl, file));
        }
    };
    struct Case {
        const char* name;
        bool flag;
        bool withFiles;
        std::optional<double> lastOpenSeconds;
        bool expected;
    };
    // The rows without a stored date come first: a date, once stored, stays.
    for (const Case& row :
         {Case{"no history yet", true, false, std::nullopt, false}, Case{"flag off", false, true, std::nullopt, false},
          Case{"never opened", true, true, std::nullopt, true},
          Case{"opened before the baby", true, true, 4999.0, true},
          Case{"opened at the baby", true, true, 5000.0, false}}) {
        harness.remoteConfigSource->active["show_badge_on_history"] = row.flag ? "true" : "false";
        // Files stay once written, so the row that needs an empty history has to run before the
        // others.
        if (row.withFiles) {
            addFiles();
        }
        if (row.lastOpenSeconds) {
            ASSERT_TRUE(harness.userDefaults.setObject(*DateTime::fromSecondsSinceReferenceDate(*row.lastOpenSeconds),
                                                       UserDefaultsKey::lastHistoryOpenDate));
        }
        // The badge needs the flag, a baby in the history, and either no stored opening or one
        // earlier than the baby. For a baby created at 5000, an opening at 4999 shows the badge
        // and one at exactly 5000 does not.
        EXPECT_EQ(harness.manager->shouldShowHistoryBadge(), row.expected) << row.name;
    }
}

// GIVEN a stored girl and what an attempt at her boy that was cut off left under the boy's names, WHEN the
// boy is made, THEN his three files all come from this attempt, and the girl's, which her record holds, are
// never touched, not even by an attempt at her again.
TEST_F(BabyGenerationExistingBabyTest, AVariantThatACutOffAttemptLeftIsMadeAgainWhole)
{
    const QDir documentsFolder(harness.documentsPath());
    // These leftovers sit under the final names, where a check for existing files alone could take
    // them for finished media. The record has no boy, so they must be replaced.
    ASSERT_TRUE(FileSystem::writeAtomically(documentsFolder.filePath("old_boy_video.mp4"), "left by a kill"));
    ASSERT_TRUE(FileSystem::writeAtomically(documentsFolder.filePath("old_boy_picture.jpg"), "left by a kill"));
    functions->answerWith("Generate", answer("gen-2", pictureUrl.toString()));

    const auto boy = harness.generate(existing, Gender::boy, firstParent, secondParent);
    const auto girlAgain = harness.generate(existing, Gender::girl, firstParent, secondParent);

    ASSERT_TRUE(boy->result) << boy->result.error().localizedDescription().toStdString();
    const BabyMediaPaths media = *harness.realm.generatedBabies().at(0).boy;
    EXPECT_EQ(media.picturePath, documentsFolder.filePath("old_boy_picture.jpg"));
    EXPECT_EQ(readAll(media.picturePath), Image::decode(generatedPicture.pngData()).pngData());
    EXPECT_EQ(readAll(*media.videoPath), FakeVideoEncoderFactory::fakeVideoBytes);
    EXPECT_EQ(readAll(*media.videoWatermarkedPath), FakeVideoEncoderFactory::fakeVideoBytes);
    EXPECT_EQ(readAll(existing.girl->picturePath), "girl picture bytes");
    EXPECT_EQ(harness.realm.generatedBabies().at(0).girl, existing.girl);
    // Whether this attempt succeeds is left open; it must end once and leave the stored girl as
    // she was.
    EXPECT_TRUE(girlAgain->completions == 1);
    // Neither replacing the boy nor the repeated attempt at the girl may leave temporary files or
    // attempt files behind.
    EXPECT_TRUE(documentsFolder.entryList({"*.pending", "*-attempt*"}, QDir::Files).isEmpty());
}

// The documents folder's files, copied into `copy` as they are at this moment.
void copyFolder(const QString& folder, const QString& copy)
{
    // QFile::copy does not overwrite, so an older copy has to be removed first or its files would
    // survive.
    QDir(copy).removeRecursively();
    QDir().mkpath(copy);
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        QFile::copy(QDir(folder).filePath(name), QDir(copy).filePath(name));
    }
}

// GIVEN a new baby's generation, WHEN the process is killed before its first video, before its second, or
// with all its files in place but no record, and the next start reads a history without the baby, THEN none
// of its files remains; once its record is stored, the start removes nothing; a file no note names stays.
TEST_F(BabyGenerationManagerTest, AKillAtAnyStepLeavesNoMediaWithoutARecordAfterTheRestart)
{
    QTemporaryDir kills;
    std::vector<QString> snapshots;
    // Runs before each of the two encodings. The copy taken then is what a kill at that moment
    // would leave on disk.
    encoders->beforeEncoding = [&] {
        // The size is read before the new entry is added, so the copies are numbered 1 and 2.
        snapshots.push_back(kills.filePath(QString("before-video-%1").arg(snapshots.size() + 1)));
        copyFolder(harness.documentsPath(), snapshots.back());
    };
    functions->answerWith("Generate", answer("gen-1", pictureUrl.toString()));
    const auto outcome = harness.generate(std::nullopt, Gender::girl, firstParent, secondParent);
    ASSERT_TRUE(outcome->result);
    ASSERT_EQ(snapshots.size(), 2u);
    // All three files in place, the record not yet stored.
    const QString placed = kills.filePath("placed");
    copyFolder(harness.documentsPath(), placed);
    // The finished run has already removed its note. Writing it back recreates the moment when all
    // the files are in place and the record is still missing.
    ASSERT_TRUE(
        FileSystem::writeAtomically(QDir(placed).filePath(BabyMediaFiles::attemptNoteName("gen-1", Gender::girl)),
                                    BabyMediaFiles::attemptNote("gen-1", Gender::girl)));
    const QString recorded = kills.filePath("recorded");
    copyFolder(harness.documentsPath(), recorded);
    // By the second encoding the first video is in the folder, but the picture is not: the folder
    // holds just that video and the note.
    EXPECT_EQ(QDir(snapshots[1]).entryList(QDir::Files).size(), 2) << "the note and the first video";

    // An empty history stands for a restart in which the baby was never recorded.
    ObjectDatabase historyWithoutTheBaby = ObjectDatabase::inMemory(RealmManager::schemaVersion);
    for (const QString& killed : {snapshots[0], snapshots[1], placed}) {
        SCOPED_TRACE(killed.toStdString());
        // A file with a media-like name that belongs to no note, to show that the clean-up goes by
        // the notes and not by name patterns.
        ASSERT_TRUE(FileSystem::writeAtomically(QDir(killed).filePath("stray_girl_video.mp4"), "named in no note"));

        BabyMediaFiles::removeUnrecordedAttempts(historyWithoutTheBaby, killed, harness.logger);

        // The note itself has to go along with the files it covers, or the next start would deal
        // with it again.
        EXPECT_EQ(QDir(killed).entryList(QDir::Files), QStringList{"stray_girl_video.mp4"});
    }
    const QStringList before = QDir(recorded).entryList(QDir::Files);
    // This time the history does hold the baby, and the three files must all remain.
    BabyMediaFiles::removeUnrecordedAttempts(harness.realm, recorded, harness.logger);
    EXPECT_EQ(QDir(recorded).entryList(QDir::Files), before);
    EXPECT_EQ(before.size(), 3);
}

TEST_F(BabyGenerationManagerTest, DecodesDescriptionsStrictly)
{
    struct Case {
        std::expected<GetImageDescriptionReponse, AnyError> result;
        std::expected<QString, AnyError> expected;
        QString printed;
    };
    // Wraps a text in a successful response, so the rows differ only in the description.
    const auto response = [](const char* description) {
        return std::expected<GetImageDescriptionReponse, AnyError>(
            GetImageDescriptionReponse{.success = true, .data = {.description = description}});
    };
    // Text that cannot be decoded gives an empty string and a printed message, not an error; only
    // a failed response becomes cannotGenerate. The strict rows lack the padding, contain a space,
    // or use a character outside the base64 alphabet. The "//79" row passes as base64 but does not
    // give valid text, hence its different message.
    const std::vector<Case> rows{
        {response("aMOpbGxv"), QString::fromUtf8("h\xc3\xa9llo"), ""},
        {response("aGVsbG8="), QString("hello"), ""},
        {response("aGVsbG8"), QString(), "Invalid Base64 string"},
        {response("aGVs bG8="), QString(), "Invalid Base64 string"},
        {response("aGVs$G8="), QString(), "Invalid Base64 string"},
        {response("//79"), QString(), "Failed to convert data to JSON string"},
        {std::unexpected(AnyError("test", 1, "offline")), std::unexpected(AnyError(GenerateBabyError::cannotGenerate)),
         ""},
    };
    for (const Case& row : rows) {
        // Cleared for each row, so the printed text compared below comes from this decoding alone.
        harness.console->clear();
        std::optional<std::expected<QString, AnyError>> decoded;
        // The completion runs before the call returns, which is why the result is checked without
        // running the main queue.
        harness.manager->decodeDescriptionResult(row.result, [&](auto text) { decoded = text; });
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*decoded, row.expected);
        EXPECT_EQ(harness.console->printed().join(""), row.printed);
    }
}

} // namespace
} // namespace BabyGenerationManagerTests
