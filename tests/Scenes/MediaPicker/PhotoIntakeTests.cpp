/*
 * Follows a picked image through an intake: the face check, then a fetched description unless the
 * model is the legacy one, then the stored parent photo. Real managers and services run over the
 * fake platform, detector and callable functions, so each test scripts those answers before it
 * starts an intake. The two handlers write into a shared record that fills in while the main queue
 * runs. Tests compare that record with the photos actually stored, and a refusal or a lost intake
 * must leave none.
 */
#include "Managers/Baby/GenerationHarness.h"
#include "Managers/FaceVerificationManager.h"
#include "Managers/ParentsManager.h"
#include "Platform/Foundation/Localization.h"
#include "Scenes/MediaPicker/PhotoIntake.h"
#include "Services/FunctionsService.h"
#include "Support/DetectorAnswers.h"

#include <gtest/gtest.h>

namespace PhotoIntakeTests {
namespace {

using Section = SelectedParent::ParentSection;
using namespace DetectorAnswers;

// The envelope of a backend answer, with the description as base64 text inside data. For "curls"
// the caller passes "Y3VybHM=".
nlohmann::json describedAs(const QByteArray& base64Description)
{
    return {{"success", true}, {"data", {{"description", base64Description.toStdString()}}}};
}

// What the handlers of one intake were told, in order.
struct HandlerCalls {
    // Lists rather than flags, so that a handler called twice shows as a second entry.
    std::vector<PhotoIntake::Check> checks;
    std::vector<bool> stores;
    // True when the check was answered before take() returned, which separates an immediate answer
    // from one that comes through the main queue.
    bool checkedAtOnce = false;
};

class IntakeTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The fake platform is shared by all tests of the process, so it is cleared before and
        // after each one to keep answers and logs from leaking across.
        FakePlatform::shared().clear();
        // The default for tests that are not about descriptions: with this model no backend call
        // is made.
        setModel("legacy");
    }
    void TearDown() override { FakePlatform::shared().clear(); }

    // The intake already exists when a test calls this, so the name has to be read during an
    // intake and not when it is built.
    void setModel(const QByteArray& model)
    {
        m_harness.remoteConfigSource->active.insert(PhotoIntake::modelNameKey, model);
    }
    // Starts an intake; its run fills in as the handlers are called.
    std::shared_ptr<HandlerCalls> start(const Image& picked, Section section)
    {
        // Both handlers hold a share of the record, so it stays valid whichever of the intake and
        // the test lets go first.
        auto run = std::make_shared<HandlerCalls>();
        m_intake->take(picked, section,
                       {
                           .checked = [run](const PhotoIntake::Check& check) { run->checks.push_back(check); },
                           .stored = [run](bool stored) { run->stores.push_back(stored); },
                       });
        // Has to be read here, before the main queue runs again, or a late answer would look like
        // an immediate one.
        run->checkedAtOnce = !run->checks.empty();
        return run;
    }
    // An intake to its end, and a little longer so that a second answer would show.
    std::shared_ptr<HandlerCalls> take(const Image& picked, Section section)
    {
        auto run = start(picked, section);
        // An accepted check is not the end, as the store answer still follows; a refused one is.
        // With one face the wait runs on until stores has an entry, with no face it stops at the
        // first check.
        EXPECT_TRUE(runMainQueueUntil(
            [&] { return !run->stores.empty() || (!run->checks.empty() && !run->checks.front().accepted); }));
        runMainQueueFor(std::chrono::milliseconds(30));
        return run;
    }
    std::vector<SelectedParent> storedPhotos() const { return m_parents.storedPhotoParents(); }
    // Separate from the member below so that a test can drop the intake and build another over the
    // same managers.
    std::unique_ptr<PhotoIntake> makeIntake()
    {
        return std::make_unique<PhotoIntake>(PhotoIntake::Dependencies{
            .parentsManager = m_parents,
            .faceVerificationManager = m_faces,
            .remoteConfigService = m_harness.remoteConfig,
            .functionsService = m_functionsService,
            .babyGenerationManager = *m_harness.manager,
        });
    }

    // Later members are initialised from earlier ones, so this order must be kept. The intake
    // comes last and is destroyed first, before the managers it works with.
    std::shared_ptr<FakeCallableFunctions> m_functions = std::make_shared<FakeCallableFunctions>();
    GenerationHarness m_harness{m_functions, FakePlatform::shared().documentDatabase,
                                FakePlatform::shared().videoEncoders, 0.1};
    ParentsManager m_parents{m_harness.realm, m_harness.logger};
    FaceVerificationManager m_faces{FakePlatform::shared().faceDetector};
    FunctionsService m_functionsService{m_functions, FakePlatform::shared().crashReporter,
                                        FakePlatform::shared().console};
    std::unique_ptr<PhotoIntake> m_intake = makeIntake();
};

// MARK: - The face check

struct CheckCase {
    // Becomes the last part of the test's name, where GoogleTest takes only letters, digits and
    // underscores.
    const char* name;
    Faces faces;
    Section section;
    // The localisation key or text of the refusal; none when the photo is accepted.
    std::optional<QString> refusal;
};

class FaceCheckTest : public IntakeTest, public testing::WithParamInterface<CheckCase> {};

TEST_P(FaceCheckTest, OnlyAPhotoWithExactlyOneFaceIsStoredAsThatFaceOfItsSection)
{
    const CheckCase& row = GetParam();
    // Scripted before the intake starts, since the detector is asked as soon as the picture has
    // been taken in.
    FakePlatform::shared().faceDetector->answer(row.faces);

    const auto run = take(Image::decode(jpegPicture()), row.section);

    ASSERT_EQ(run->checks.size(), 1U);
    EXPECT_FALSE(run->checkedAtOnce) << "the answer comes on the main queue";
    EXPECT_EQ(run->checks[0].accepted, !row.refusal);
    // An accepted row has no text and transform leaves it empty, so this also checks that
    // acceptance carries no refusal.
    EXPECT_EQ(run->checks[0].refusal, row.refusal.transform([](const QString& text) { return localized(text); }));
    const auto photos = storedPhotos();
    // A refused photo ends here: the store handler must not run at all, not even with false.
    if (row.refusal) {
        EXPECT_TRUE(run->stores.empty());
        EXPECT_TRUE(photos.empty());
        return;
    }
    EXPECT_EQ(run->stores, std::vector{true});
    ASSERT_EQ(photos.size(), 1U);
    EXPECT_EQ(photos[0].parentSectionValue, rawValue(row.section));
    EXPECT_EQ(photos[0].parentTypeValue, "importedPicture");
    EXPECT_FALSE(photos[0].license);
    EXPECT_FALSE(photos[0].imgDescription) << "the legacy model describes nothing";
    // The portrait cut around the face, smaller than the 40 x 40 picture.
    const Image portrait = Image::decode(photos[0].picture);
    ASSERT_FALSE(portrait.isNull());
    // Storing the whole picture would give exactly 40, so the strict comparison proves the cut.
    EXPECT_LT(portrait.bitmap().width(), 40);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, FaceCheckTest,
    testing::Values(CheckCase{"oneFaceTop", oneFace, Section::top, std::nullopt},
                    CheckCase{"oneFaceBottom", oneFace, Section::bottom, std::nullopt},
                    CheckCase{"noFace", noFace, Section::top, "faceVerification.error.noFace"},
                    CheckCase{"twoFaces", twoFaces, Section::bottom, "faceVerification.error.multipleFaces"},
                    CheckCase{"detectorFails", detectorFails, Section::top, "The detector is not available"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(IntakeTest, ThePictureIsTurnedAndCheckedUprightAsItIsSeenOffTheMainThread)
{
    FakePlatform::shared().faceDetector->answer(oneFace);
    // Stored sideways, 60 x 20, with the flag that turns it upright: 20 x 60.
    const Image sideways(filledPicture(60, 20, Qt::red), ImageOrientation::right);

    take(sideways, Section::top);

    // A list of one size also shows that the detector was asked once only. An unturned picture
    // would be recorded as 60 x 20.
    EXPECT_EQ(FakePlatform::shared().faceDetector->bitmapSizes(), std::vector{QSize(20, 60)});
    EXPECT_FALSE(FakePlatform::shared().faceDetector->detectedOnMainThread()) << "a large photo would hold the window";
}

TEST_F(IntakeTest, APickWithoutPictureIsLoggedAndAnsweredAtOnce)
{
    // start() and not take(), because the answer is expected before the main queue runs.
    const auto run = start(Image(), Section::top);

    EXPECT_TRUE(run->checkedAtOnce) << "the overlay goes at once";
    ASSERT_EQ(run->checks.size(), 1U);
    EXPECT_FALSE(run->checks[0].accepted);
    EXPECT_FALSE(run->checks[0].refusal) << "the user is told nothing";
    const auto lines = FakePlatform::shared().logLibrary->lines();
    EXPECT_TRUE(std::ranges::any_of(
        lines, [](const auto& line) { return line.message == "Error while retrieving image picked up"; }));
    // No bitmap reached the detector, so the refusal comes from the intake's own check for a null
    // picture.
    EXPECT_TRUE(FakePlatform::shared().faceDetector->bitmapSizes().empty());
    runMainQueueFor(std::chrono::milliseconds(30));
    EXPECT_TRUE(run->stores.empty());
    EXPECT_TRUE(storedPhotos().empty());
}

// MARK: - The description

struct DescriptionCase {
    const char* name;
    const char* backendModel;
    std::optional<nlohmann::json> answer; // none: the call fails
    // None means that no description was obtained; an empty text means that one came but could not
    // be read.
    std::optional<QString> description;
    std::size_t calls;
};

class DescriptionTest : public IntakeTest, public testing::WithParamInterface<DescriptionCase> {};

TEST_P(DescriptionTest, TheStoredPhotoCarriesTheFetchedDescriptionUnlessTheModelIsLegacy)
{
    const DescriptionCase& row = GetParam();
    setModel(row.backendModel);
    FakePlatform::shared().faceDetector->answer(oneFace);
    // The answer or the failure is set up even for the legacy row, where the call count of 0 then
    // proves that it was never asked for.
    if (row.answer) {
        m_functions->answerWith("GetImageDescription", *row.answer);
    } else {
        m_functions->failWith("GetImageDescription", BackendError(BackendError::Code::unavailable, "offline"));
    }

    const auto run = take(Image::decode(jpegPicture()), Section::top);

    EXPECT_EQ(run->stores, std::vector{true}) << "a failed description still stores the photo";
    const auto photos = storedPhotos();
    ASSERT_EQ(photos.size(), 1U);
    EXPECT_EQ(photos[0].imgDescription, row.description);
    // Must stop the test when it fails, since the first call is indexed below.
    ASSERT_EQ(m_functions->calls.size(), row.calls);
    if (row.calls > 0) {
        EXPECT_EQ(m_functions->calls[0].name, "GetImageDescription");
        // The backend gets the very bytes that are stored, the portrait cut around the face, and
        // not the picture as it was picked.
        EXPECT_EQ(QString::fromStdString(m_functions->calls[0].data["image"].get<std::string>()),
                  QString::fromLatin1(photos[0].picture.toBase64()));
    }
}

// The last two rows differ only in the answer: unreadable base64 stores an empty text, while a
// failed call stores no description. Both still store the photo.
INSTANTIATE_TEST_SUITE_P(
    Backends, DescriptionTest,
    testing::Values(DescriptionCase{"legacyAsksNothing", "legacy", describedAs("QQ=="), std::nullopt, 0},
                    DescriptionCase{"described", "v2", describedAs(QByteArray("A smiling face").toBase64()),
                                    "A smiling face", 1},
                    DescriptionCase{"notBase64GivesAnEmptyText", "v2", describedAs("not base64!"), QString(), 1},
                    DescriptionCase{"descriptionFails", "v2", std::nullopt, std::nullopt, 1}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(IntakeTest, NothingIsStoredBeforeTheDescriptionAnswers)
{
    setModel("v2");
    FakePlatform::shared().faceDetector->answer(oneFace);
    // Calls are recorded but stay unanswered until the test answers them by their index, which
    // holds the intake between its check and its store.
    m_functions->holdAnswers = true;

    const auto run = start(Image::decode(jpegPicture()), Section::bottom);
    ASSERT_TRUE(runMainQueueUntil([&] { return !m_functions->calls.empty(); }));
    // Time for a photo stored too early to show up before the checks below.
    runMainQueueFor(std::chrono::milliseconds(30));
    ASSERT_EQ(run->checks.size(), 1U);
    EXPECT_TRUE(run->checks[0].accepted);
    EXPECT_TRUE(run->stores.empty());
    EXPECT_TRUE(storedPhotos().empty());

    m_functions->answer(0, describedAs(QByteArray("curls").toBase64()));
    ASSERT_TRUE(runMainQueueUntil([&] { return !run->stores.empty(); }));
    ASSERT_EQ(storedPhotos().size(), 1U);
    EXPECT_EQ(storedPhotos()[0].imgDescription, "curls");
    EXPECT_EQ(storedPhotos()[0].parentSectionValue, "bottom");
}

TEST_F(IntakeTest, AnIntakeGoneBeforeAnAnswerRunsNoHandlerAndStoresNothing)
{
    setModel("v2");
    FakePlatform::shared().faceDetector->answer(oneFace);
    m_functions->holdAnswers = true;

    const auto checking = start(Image::decode(jpegPicture()), Section::top);
    // Dropped before the main queue runs, so the answer of the face check finds no intake.
    m_intake.reset();
    runMainQueueFor(std::chrono::milliseconds(30));
    EXPECT_TRUE(checking->checks.empty()) << "the face check answered after the intake was gone";

    m_intake = makeIntake();
    const auto describing = start(Image::decode(jpegPicture()), Section::top);
    // By the time the backend is called the face check has been accepted, so this second intake is
    // dropped while it waits for its description.
    ASSERT_TRUE(runMainQueueUntil([&] { return !m_functions->calls.empty(); }));
    m_intake.reset();
    // Index 0 is the second intake's call; the first one ended before it could ask for a
    // description.
    m_functions->answer(0, describedAs(QByteArray("curls").toBase64()));
    runMainQueueFor(std::chrono::milliseconds(30));

    // The one check came before the intake was dropped; nothing may follow it.
    EXPECT_EQ(describing->checks.size(), 1U);
    EXPECT_TRUE(describing->stores.empty());
    EXPECT_TRUE(storedPhotos().empty());
}

} // namespace
} // namespace PhotoIntakeTests
