/*
 * Runs baby generation end to end against the local backend, with real pictures, face detection
 * and H.264 encoding. A harness starts a generation, the registered functions produce the picture
 * and the document, and the tests then read back the history records, the media files and the
 * backend's documents. Further tests call the functions directly to check which requests they
 * refuse and how they answer with an address. The last one cuts generations off at chosen moments
 * and checks that files and records agree. Results arrive through the main queue, so the tests
 * have to keep it running while they wait.
 */
#include "Managers/Baby/BabyMediaFiles.h"
#include "Managers/Baby/GenerationHarness.h"
#include "Platform/Faces/DlibFaceDetector.h"
#include "Platform/LocalBackend/Functions/LocalFunctions.h"
#include "Platform/Video/FfmpegVideoEncoder.h"
#include "Support/TestPaths.h"
#include "Support/VideoReadback.h"

#include <QDir>
#include <QFile>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace BabyGenerationLocalBackendTests {
namespace {

// The real functions make real pictures and videos, many times slower in a sanitizer build; a hang still
// ends the test at this limit.
constexpr std::chrono::minutes realWorkLimit{3};

// The first test checks the result with isNull, so a missing fixture fails there and not deep
// inside a generation.
Image fixture(const char* name)
{
    return Image::load(TestPaths::fixture(QStringLiteral("faces/") + name));
}

// GIVEN the local backend's own functions and documents in a temporary folder, the real face detector and
// the real H.264 writer (short videos).
class BabyGenerationLocalBackendTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The database is opened in a member initialiser, where nothing can be asserted, so its
        // result is checked before the functions receive it.
        ASSERT_TRUE(documents);
        LocalFunctions::registerAll(*functions, documents, harness.storage,
                                    {.themedGenerationDelay = std::chrono::milliseconds(10),
                                     .babyGeneration = {.urlDelay = std::chrono::milliseconds(50)},
                                     .faceDetector = std::make_shared<DlibFaceDetector>()});
    }
    // Lets work still running in the functions end while the database, the storage and the folder
    // exist; the members are destroyed only after this.
    void TearDown() override { functions->waitForIdle(); }

    // Declared first and therefore destroyed last, after the members that use the database file
    // inside it.
    QTemporaryDir backendFolder;
    std::shared_ptr<LocalDocumentDatabase> documents =
        LocalDocumentDatabase::open(backendFolder.filePath("documents.sqlite"));
    std::shared_ptr<LocalCallableFunctions> functions =
        std::make_shared<LocalCallableFunctions>([] { return std::optional<QString>("user-1"); });
    GenerationHarness harness{functions, documents, std::make_shared<FfmpegVideoEncoderFactory>(), 0.5};
};

TEST_F(BabyGenerationLocalBackendTest, GeneratesABabyThenAddsTheOtherThreeVariantsToTheSameRecord)
{
    const Image astronaut = fixture("astronaut.jpg");
    const Image hopper = fixture("grace_hopper.jpg");
    ASSERT_FALSE(astronaut.isNull());
    ASSERT_FALSE(hopper.isNull());
    // At 100 each draw from 0 to 100 gives a boy, so the first generation, which names no variant,
    // still has a known result.
    harness.remoteConfigSource->active["proba_baby_is_male"] = "100";

    const auto first = harness.generate(std::nullopt, std::nullopt, astronaut, hopper, realWorkLimit);
    ASSERT_TRUE(first->result) << first->result.error().localizedDescription().toStdString();
    EXPECT_EQ(first->result->gender(), Gender::boy);
    GeneratedBaby baby = *first->result;
    // Each round hands on the baby the previous one returned, which is how the variants gather on
    // one record.
    for (const Gender variant : {Gender::girl, Gender::boyandfamily, Gender::girlandfamily}) {
        const auto next = harness.generate(baby, variant, astronaut, hopper, realWorkLimit);
        ASSERT_TRUE(next->result) << next->result.error().localizedDescription().toStdString();
        EXPECT_EQ(next->completions, 1);
        baby = *next->result;
    }

    // Four generations leave one record. It keeps the uid and the gender of the first, although
    // three other variants were added later.
    const auto stored = harness.realm.generatedBabies();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].uid, first->result->uid);
    EXPECT_EQ(stored[0].gender(), Gender::boy);
    for (const Gender variant : BabyMediaFiles::historyVariantOrder) {
        const auto& media = stored[0].media(variant);
        ASSERT_TRUE(media) << rawValue(variant).toStdString();
        // A real picture, stored as PNG under ".jpg".
        QFile picture(media->picturePath);
        ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
        EXPECT_TRUE(picture.read(8).startsWith("\x89PNG"));
        EXPECT_FALSE(Image::load(media->picturePath).isNull());
        // Reading the files back with a probe shows that the plain and the watermarked video are
        // both playable streams of the same format, not just files that exist.
        for (const QString& video : {*media->videoPath, *media->videoWatermarkedPath}) {
            const auto facts = VideoReadback::probe(video);
            ASSERT_TRUE(facts) << video.toStdString();
            EXPECT_EQ(facts->codec, "h264");
            EXPECT_EQ(facts->width, 512);
            EXPECT_EQ(facts->height, 512);
            EXPECT_EQ(facts->frameRate, "60/1");
        }
    }
    // The generation documents end with their picture's address, never as themed generations.
    const auto document = documents->document("generations/" + first->result->uid);
    // The baby's uid is also the id of the first generation's document, so the record leads
    // straight to it.
    ASSERT_TRUE(document && document->exists);
    EXPECT_TRUE(document->data["url"].is_string());
    EXPECT_NE(document->data["type"], "theme");
    EXPECT_EQ(harness.manager->getHistory().size(), 1u);
}

TEST_F(BabyGenerationLocalBackendTest, FunctionsRefuseRequestsOfTheWrongShape)
{
    struct Case {
        const char* function;
        nlohmann::json data;
    };
    // A valid picture, so that a row is refused for its one flaw and not for the image.
    const std::string picture = fixture("astronaut.jpg").jpegData(0.5).toBase64().toStdString();
    // One thing is wrong per row: a family gender sent to Generate, an age given as text, a second
    // picture that is not base64, a missing pictureC, and a single child's gender sent to
    // GenerateFamily. The empty pictureC in the last row is not the flaw, since the next test
    // sends one and succeeds.
    const std::vector<Case> rows{
        {"Generate",
         {{"pictureA", picture},
          {"pictureB", picture},
          {"gender", "boyandfamily"},
          {"age", 4},
          {"model", "m"},
          {"pictureA_description", nullptr},
          {"pictureB_description", nullptr}}},
        {"Generate",
         {{"pictureA", picture},
          {"pictureB", picture},
          {"gender", "boy"},
          {"age", "4"},
          {"model", "m"},
          {"pictureA_description", nullptr},
          {"pictureB_description", nullptr}}},
        {"Generate",
         {{"pictureA", picture},
          {"pictureB", "not base64!"},
          {"gender", "girl"},
          {"age", 4},
          {"model", "m"},
          {"pictureA_description", nullptr},
          {"pictureB_description", nullptr}}},
        {"GenerateFamily", {{"pictureA", picture}, {"pictureB", picture}, {"gender", "girlandfamily"}}},
        {"GenerateFamily", {{"pictureA", picture}, {"pictureB", picture}, {"pictureC", ""}, {"gender", "girl"}}},
    };
    for (const Case& row : rows) {
        std::optional<std::expected<nlohmann::json, BackendError>> outcome;
        // The completion writes to a local variable of this round, so the round has to wait for
        // the answer before it ends.
        functions->call(row.function, row.data, realWorkLimit, [&](auto answer) { outcome = answer; });
        ASSERT_TRUE(runMainQueueUntil([&] { return outcome.has_value(); }, realWorkLimit));
        // Only the first 80 characters of the request are printed, because the encoded pictures
        // would flood the output.
        ASSERT_FALSE(*outcome) << row.data.dump(0).substr(0, 80);
        EXPECT_EQ(outcome->error().code(), BackendError::Code::invalidArgument);
    }
}

TEST_F(BabyGenerationLocalBackendTest, AnswersWithTheAddressAtOnceWhenSetTo)
{
    // Registering again puts these options in place of the ones from SetUp. The answer then
    // carries the address itself, and no document has to be watched.
    LocalFunctions::registerAll(
        *functions, documents, harness.storage,
        {.themedGenerationDelay = std::chrono::milliseconds(10), .babyGeneration = {.answerWithImageUrl = true}});
    const std::string picture = fixture("grace_hopper.jpg").jpegData(0.5).toBase64().toStdString();
    std::optional<std::expected<nlohmann::json, BackendError>> outcome;
    functions->call("GenerateFamily",
                    {{"pictureA", picture}, {"pictureB", picture}, {"pictureC", ""}, {"gender", "boyandfamily"}},
                    realWorkLimit, [&](auto answer) { outcome = answer; });
    ASSERT_TRUE(runMainQueueUntil([&] { return outcome.has_value(); }, realWorkLimit));
    ASSERT_TRUE(*outcome);
    // The first star opens the optional, the second the expected inside it.
    const QUrl address(QString::fromStdString((**outcome)["data"]["imageUrl"].get<std::string>()));
    EXPECT_TRUE(harness.storage.contains(address));
    EXPECT_EQ(Image::load(address.toLocalFile()).bitmap().size(), QSize(768, 768));
}

// Every file in the documents folder, temporary ones included.
QStringList documentsFiles(const GenerationHarness& started)
{
    // Without QDir::Hidden, names that begin with a dot would be skipped on Unix and a leftover of
    // that kind would go unseen.
    return QDir(started.documentsPath()).entryList(QDir::Files | QDir::Hidden);
}

// GIVEN a generation running, WHEN the process ends at some moment of it (the generations are abandoned,
// then the functions' and the global pool's threads are waited for, as the application does once its event
// loop has ended), THEN it is either complete and recorded or gone with every file it wrote.
TEST_F(BabyGenerationLocalBackendTest, AGenerationThatTheEndOfTheProcessInterruptsLeavesNoUnrecordedFile)
{
    struct Moment {
        const char* name;
        std::function<bool(const GenerationHarness&, const GenerationHarness::Outcome&)> reached;
        bool recorded;
    };
    // The first condition holds at once, so the generation is cut off just after its start. The
    // second waits for a file in the documents folder, the third for the completion, after which
    // the files must stay.
    const std::vector<Moment> moments{
        {"while the function runs", [](const auto&, const auto&) { return true; }, false},
        {"once the first video is written",
         [](const auto& started, const auto&) {
             // Looks at the ending alone, so a video still under its attempt name counts as well.
             return std::ranges::any_of(documentsFiles(started),
                                        [](const QString& name) { return name.endsWith(".mp4"); });
         },
         false},
        {"once the baby is stored", [](const auto&, const auto& outcome) { return outcome.completions > 0; }, true},
    };
    const Image astronaut = fixture("astronaut.jpg");
    const Image hopper = fixture("grace_hopper.jpg");
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        // A harness of its own gives every moment an empty history and documents folder, so the
        // counts below belong to this run alone.
        GenerationHarness run{functions, documents, std::make_shared<FfmpegVideoEncoderFactory>(), 0.5};
        // The functions must store into this run's storage, because the manager refuses file
        // addresses that lie outside its own.
        LocalFunctions::registerAll(*functions, documents, run.storage,
                                    {.themedGenerationDelay = std::chrono::milliseconds(10),
                                     .babyGeneration = {.urlDelay = std::chrono::milliseconds(50)},
                                     .faceDetector = std::make_shared<DlibFaceDetector>()});
        const auto outcome = run.start(std::nullopt, Gender::girl, astronaut, hopper);
        ASSERT_TRUE(runMainQueueUntil([&] { return moment.reached(run, *outcome); }, realWorkLimit));

        // Abandoning comes first, so that whatever ends during the two waits finds its generation
        // already given up. Waiting first would let the generation go on and could leave it
        // recorded.
        run.manager->abandonGenerations();
        functions->waitForIdle();
        QThreadPool::globalInstance()->waitForDone();
        // What the steps handed to the main queue before they ended reaches a manager that records nothing.
        runMainQueueFor(std::chrono::milliseconds(50));

        EXPECT_EQ(run.realm.generatedBabies().size(), moment.recorded ? 1u : 0u);
        // A complete baby has three files, the picture and two videos; an interrupted one must
        // leave none, temporary names included.
        EXPECT_EQ(documentsFiles(run).size(), moment.recorded ? 3u : 0u) << documentsFiles(run).join(' ').toStdString();
        EXPECT_EQ(outcome->completions, moment.recorded ? 1 : 0);
    }
}

} // namespace
} // namespace BabyGenerationLocalBackendTests
