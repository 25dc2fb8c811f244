/*
 * Drives the parent-choosing model through photo intake, celebrity intake, the filling of empty
 * sections, the shuffle and the hand-over to generation, with fakes in place of the face detector,
 * network, picture cache and backend functions. A typical test scripts the fakes, calls the model,
 * then pumps the main queue until a stored parent, a rebuilt option or a log line shows that the
 * work is done. Where nothing should happen, it pumps for a fixed 30 or 50 ms and then checks that
 * nothing did. Each section's options sit at fixed places that the tests rely on: index 0 is the
 * photo, index 1 the celebrity.
 */
#include "Managers/AnalyticsManager.h"
#include "Managers/StorageError.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Sqlite/SqliteDatabase.h"
#include "Scenes/ChooseParents/ChooseParentsModel.h"
#include "Support/DetectorAnswers.h"
#include "Support/ParentsAndCelebrities.h"

#include <gtest/gtest.h>

namespace ChooseParentsModelTests {
namespace {

using Section = SelectedParent::ParentSection;
using namespace DetectorAnswers;

// A picture of 40 x 40 pixels stored as its face is the smaller portrait cut around it.
bool isCutPortrait(const QByteArray& picture)
{
    // Bytes that do not decode give a null image and count as not cut, so a broken stored picture
    // fails a test that expects a portrait.
    const Image image = Image::decode(picture);
    return !image.isNull() && image.bitmap().width() < 40;
}

// Googletest builds a new fixture for each test, so the model, its managers and its own HTTP and
// functions fakes start fresh, while the shared platform fakes outlive the test and have to be
// cleared by hand.
class ChooseParentsModelTest : public testing::Test {
protected:
    // The members, the model among them, are constructed before this runs. The model already holds
    // the shared face detector by then and tests script that detector later, so the clear has to
    // empty the fakes, not swap them for new objects.
    void SetUp() override
    {
        FakePlatform::shared().clear();
        // The default for this suite. The accepted-photo test switches to "v2" to reach the
        // description call; the others stay on "legacy" and script no function answer.
        m_managers.harness.remoteConfigSource->active.insert(PhotoIntake::modelNameKey, "legacy");
    }
    void TearDown() override { FakePlatform::shared().clear(); }

    // The assertion inside leaves this helper but not the calling test, which goes on after a
    // failed write and then fails on its own checks as well.
    void storeCatalogue(std::vector<Celebrity> celebrities)
    {
        CelebritiesDatabase catalogue{.celebrities = std::move(celebrities)};
        ASSERT_TRUE(m_managers.harness.realm.write([&](auto& transaction) { transaction.add(catalogue); }));
    }
    // The photo intake to its decision; the refusal shown, if any.
    std::optional<QString> takePhoto(const Image& picked, Section section)
    {
        // The callback writes to these two locals by reference, so the wait below has to see it
        // run before the method returns. An empty result stands for an accepted photo; storing it
        // may still be under way, so callers wait for that separately.
        bool checked = false;
        std::optional<QString> refusal;
        m_model.takePhoto(picked, section, [&](const std::optional<QString>& answer) {
            checked = true;
            refusal = answer;
        });
        // An EXPECT, because an ASSERT cannot be used in a function that returns a value. After a
        // timeout the caller gets an empty refusal, which looks like acceptance, but the test is
        // already marked as failed here.
        EXPECT_TRUE(runMainQueueUntil([&] { return checked; }));
        return refusal;
    }
    long count(const QString& event) const
    {
        return std::ranges::count(FakePlatform::shared().analytics->eventNames(), event);
    }
    // Compares the whole message, so a test has to give the exact text. The refused-store test
    // searches the harness logger for a part of a line instead.
    bool loggedToFile(const QString& message) const
    {
        const auto lines = FakePlatform::shared().logLibrary->lines();
        return std::ranges::any_of(lines, [&](const auto& line) { return line.message == message; });
    }

    // Has to stay the first member: the reference below and the model's dependencies point into
    // it.
    ParentsAndCelebrities m_managers;
    ParentsManager& m_parents = m_managers.parents;
    // The model's own, so that it cannot reach the platform's instead.
    std::shared_ptr<FakeHttpClient> m_http = std::make_shared<FakeHttpClient>();
    // Held by the fixture as well as by the model, so that a test can script the answer and count
    // the calls afterwards.
    std::shared_ptr<FakeCallableFunctions> m_functions = std::make_shared<FakeCallableFunctions>();
    // Declared last because its initialiser reads the members above. For the same reason it is
    // destroyed first, while the managers it refers to still exist.
    ChooseParentsModel m_model{{
        .parentsManager = m_managers.parents,
        .celebritiesManager = m_managers.celebrities,
        .babyGenerationManager = *m_managers.harness.manager,
        .analyticsManager = AnalyticsManager::shared(),
        .remoteConfigService = m_managers.harness.remoteConfig,
        .filesManager = m_managers.harness.files,
        .logger = m_managers.harness.logger,
        .httpClient = m_http,
        .functionsService =
            FunctionsService(m_functions, FakePlatform::shared().crashReporter, FakePlatform::shared().console),
        .faceVerificationManager = FaceVerificationManager(FakePlatform::shared().faceDetector),
    }};
};

// MARK: - Photo intake (the intake itself is tested on its own)

TEST_F(ChooseParentsModelTest, AnAcceptedPhotoShowsAsItsSectionsPhotoWithItsDescriptionAndARefusalIsHandedOn)
{
    m_managers.harness.remoteConfigSource->active.insert(PhotoIntake::modelNameKey, "v2");
    // The backend sends the description in Base64, so the fake encodes it here and the test
    // expects the decoded "A smiling face" in the option.
    m_functions->answerWith(
        "GetImageDescription",
        {{"success", true}, {"data", {{"description", QByteArray("A smiling face").toBase64().toStdString()}}}});
    FakePlatform::shared().faceDetector->answer(oneFace);
    int rebuilds = 0;
    QObject::connect(&m_model, &ChooseParentsModel::optionsChanged, [&] { ++rebuilds; });

    // No refusal means that the face check passed. The picture reaches the options later, through
    // the store and a rebuild, hence the wait that follows.
    EXPECT_FALSE(takePhoto(Image::decode(jpegPicture()), Section::bottom));
    // The options may still be empty on a slow run when the wait begins.
    ASSERT_TRUE(runMainQueueUntil([&] {
        const auto& bottom = m_model.options().bottom;
        return !bottom.empty() && bottom[0].picture.has_value();
    }));

    const auto photos = m_parents.storedPhotoParents();
    ASSERT_EQ(photos.size(), 1U);
    EXPECT_EQ(photos[0].parentSectionValue, "bottom");
    // The picture is read back from the store because the bytes of the portrait cut around the
    // face are not known in advance. The comparison shows that option and store agree.
    EXPECT_EQ(m_model.options().bottom[0],
              (ParentOptionsUI::ParentOption{photos[0].picture, ParentOptionsUI::ParentType::photo, "A smiling face"}));
    EXPECT_FALSE(m_model.options().top[0].picture);
    EXPECT_EQ(m_functions->calls.size(), 1U) << "through the functions it was given";
    EXPECT_GE(rebuilds, 1);

    // Same flow with two faces: the refusal text is handed on, and the short wait gives a wrongly
    // started store time to show up before the count is checked to be still 1.
    FakePlatform::shared().faceDetector->answer(twoFaces);
    EXPECT_EQ(takePhoto(Image::decode(jpegPicture(Qt::blue)), Section::top),
              localized("faceVerification.error.multipleFaces"));
    runMainQueueFor(std::chrono::milliseconds(30));
    EXPECT_EQ(m_parents.storedPhotoParents().size(), 1U);
}

TEST_F(ChooseParentsModelTest, ARefusedStoreIsLoggedAndTheOptionsKeepThePreviousPhoto)
{
    // Stored before the trigger exists, so that there is a previous photo for the options to keep.
    m_parents.storeParentLocally(
        {.picture = jpegPicture(Qt::green), .parentSectionValue = "top", .parentTypeValue = "importedPicture"});
    m_model.reloadParentOptions();
    // A second connection to the file that the managers use. A trigger belongs to the database
    // schema, so one created here also applies to inserts made through the other connection.
    auto other = SqliteDatabase::open(m_managers.harness.folder.filePath("default.realm"));
    ASSERT_TRUE(other);
    // RAISE(ABORT) makes the insert fail and undoes it, and its text becomes the SQLite error
    // message. That text is what the test looks for in the log at the end.
    ASSERT_TRUE(other->executeScript("CREATE TRIGGER refuse BEFORE INSERT ON SelectedParent "
                                     "BEGIN SELECT RAISE(ABORT, 'disk says no'); END;"));
    FakePlatform::shared().faceDetector->answer(oneFace);
    int rebuilds = 0;
    QObject::connect(&m_model, &ChooseParentsModel::optionsChanged, [&] { ++rebuilds; });
    int refusals = 0;
    QObject::connect(&m_model, &ChooseParentsModel::parentNotStored, [&] { ++refusals; });

    // The face check accepts this photo, so no refusal comes back. The failure arises later, at
    // the insert, and is reported through parentNotStored.
    EXPECT_FALSE(takePhoto(Image::decode(jpegPicture()), Section::top));
    ASSERT_TRUE(runMainQueueUntil([&] { return rebuilds > 0; }));
    // Read without a further wait, so the signal has to have arrived by the time the first rebuild
    // is counted.
    EXPECT_EQ(refusals, 1);
    // The celebrity path inserts into the same table and meets the same trigger, which takes the
    // count from 1 to 2.
    m_model.chooseCelebrity(jpegPicture(Qt::blue), Section::bottom, std::nullopt, std::nullopt);
    ASSERT_TRUE(runMainQueueUntil([&] { return refusals == 2; }));

    EXPECT_EQ(m_model.options().top[0].picture, jpegPicture(Qt::green));
    const auto logged = m_managers.harness.logger.messages();
    EXPECT_TRUE(std::ranges::any_of(logged, [](const QString& line) { return line.contains("disk says no"); }));
}

// MARK: - Celebrity intake

enum class Stored { face, whole, nothing };

// One row of the celebrity table: what the user picks, what the detector says about it and what
// should end up in the store.
struct CelebrityCase {
    // Becomes the suffix of the test name, so it may hold letters, digits and underscores, and has
    // to be unique among the rows.
    const char* name;
    QByteArray picture;
    // The scripted detector answer, which can also be a failure instead of a list of faces.
    Faces faces;
    // With face, a portrait narrower than 40 pixels is stored; with whole, the picked bytes
    // unchanged; with nothing, no celebrity at all.
    Stored stored;
};

class CelebrityIntakeTest : public ChooseParentsModelTest, public testing::WithParamInterface<CelebrityCase> {};

TEST_P(CelebrityIntakeTest, AChosenCelebrityIsStoredAsItsOneFaceElseWhole)
{
    const CelebrityCase& row = GetParam();
    // Set before the celebrity is chosen, since the intake may ask the detector as soon as it
    // starts.
    FakePlatform::shared().faceDetector->answer(row.faces);

    m_model.chooseCelebrity(row.picture, Section::bottom, QString("curls"), QString("CC0"));
    // A picture that cannot be decoded leaves no stored parent to wait for, so the log line marks
    // the end of the work. The extra 30 ms would reveal a store made in spite of it.
    if (row.stored == Stored::nothing) {
        ASSERT_TRUE(runMainQueueUntil([&] { return loggedToFile("Cannot decode celebrity picture data"); }));
        runMainQueueFor(std::chrono::milliseconds(30));
        EXPECT_TRUE(m_parents.storedCelebrityParents().empty());
        return;
    }
    ASSERT_TRUE(runMainQueueUntil([&] { return !m_parents.storedCelebrityParents().empty(); }));

    const SelectedParent stored = m_parents.storedCelebrityParents()[0];
    // Both sides are booleans, so the line checks each row in both directions: a "whole" row fails
    // if the picture was cut, and the "oneFace" row fails if it was not.
    EXPECT_EQ(isCutPortrait(stored.picture), row.stored == Stored::face);
    // Byte equality shows that a picture kept whole is not encoded again on its way to the store.
    if (row.stored == Stored::whole) {
        EXPECT_EQ(stored.picture, row.picture);
    }
    EXPECT_EQ(m_model.options().bottom[1],
              (ParentOptionsUI::ParentOption{stored.picture, ParentOptionsUI::ParentType::celebrity, "curls", "CC0"}));
}

// Two faces or a failing detector do not stop a celebrity, whereas two faces refuse a user's own
// photo. The "notAPicture" row scripts one face, so that the decoding alone can be what stops it.
INSTANTIATE_TEST_SUITE_P(Outcomes, CelebrityIntakeTest,
                         testing::Values(CelebrityCase{"oneFace", jpegPicture(), oneFace, Stored::face},
                                         CelebrityCase{"noFace", jpegPicture(), noFace, Stored::whole},
                                         CelebrityCase{"twoFaces", jpegPicture(), twoFaces, Stored::whole},
                                         CelebrityCase{"detectorFails", jpegPicture(), detectorFails, Stored::whole},
                                         CelebrityCase{"notAPicture", "not a picture", oneFace, Stored::nothing}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ChooseParentsModelTest, WithoutCatalogueTheRebuildOffersEmptyOptionsAndOnlyAsksForTheFill)
{
    m_model.reloadParentOptions();
    runMainQueueFor(std::chrono::milliseconds(30));

    // The placeholders carry their type and nothing else, and both slots are present even with
    // nothing stored, so code that indexes 0 and 1 works on empty sections.
    for (const auto& options : {m_model.options().top, m_model.options().bottom}) {
        EXPECT_EQ(options, (std::vector<ParentOptionsUI::ParentOption>{
                               {.type = ParentOptionsUI::ParentType::photo},
                               {.type = ParentOptionsUI::ParentType::celebrity},
                           }));
    }
    // One event for each of the two sections. It reports that a celebrity is needed, and is sent
    // although there is no catalogue to take one from; no request goes out.
    EXPECT_EQ(FakePlatform::shared().analytics->eventNames(),
              (std::vector<QString>{"chooseParentsFetchCelebrityNeeded", "chooseParentsFetchCelebrityNeeded"}));
    EXPECT_TRUE(m_http->requested.empty());
}

TEST_F(ChooseParentsModelTest, TheFillStoresADownloadedCelebrityForEachEmptySectionAndRebuilds)
{
    // With a single entry in the catalogue, both sections can draw nobody but Ada, which makes the
    // result predictable.
    storeCatalogue(
        {{.name = "Ada", .imgDescription = "curls", .imageUrl = "https://p.test/ada.jpg", .license = "CC0"}});
    m_http->answer = jpegPicture(Qt::blue);

    m_model.reloadParentOptions();
    // Each section has its own fill, so the wait has to cover both before the options are
    // compared.
    ASSERT_TRUE(
        runMainQueueUntil([&] { return m_model.options().top[1].picture && m_model.options().bottom[1].picture; }));

    // No face is scripted, so the picture is stored whole and can be compared with the downloaded
    // bytes. Description and licence come from the catalogue entry.
    const ParentOptionsUI::ParentOption filled{jpegPicture(Qt::blue), ParentOptionsUI::ParentType::celebrity, "curls",
                                               "CC0"};
    EXPECT_EQ(m_model.options().top[1], filled);
    EXPECT_EQ(m_model.options().bottom[1], filled);
    EXPECT_FALSE(m_model.options().top[0].picture);
    EXPECT_EQ(m_http->requested.front(), QUrl("https://p.test/ada.jpg"));
}

TEST_F(ChooseParentsModelTest, AFailedFillDownloadIsLoggedAndStoresNothing)
{
    // No HTTP answer is scripted in this test, and that is what makes the download fail.
    storeCatalogue({{.name = "Ada", .imageUrl = "https://p.test/ada.jpg"}});
    bool completed = false;

    m_model.fetchCelebrity(Section::top, [&] { completed = true; });
    ASSERT_TRUE(runMainQueueUntil([&] { return loggedToFile("Cannot load celebrity picture data"); }));

    runMainQueueFor(std::chrono::milliseconds(30));
    // The completion reports a stored celebrity, not the mere end of the attempt, so it stays
    // silent after a failed download.
    EXPECT_FALSE(completed);
    EXPECT_TRUE(m_parents.storedCelebrityParents().empty());
    // One event, because the fill was asked for the top section directly; a rebuild over both
    // empty sections would have sent two.
    EXPECT_EQ(count("chooseParentsFetchCelebrityNeeded"), 1);
}

TEST_F(ChooseParentsModelTest, AFillWhoseBytesAreNoPictureStoresNothingAndRunsAgainAtTheNextRebuild)
{
    storeCatalogue({{.name = "Ada", .imageUrl = "https://p.test/ada.jpg"}});
    // The download itself succeeds here, so the failure arises one step later than in the test
    // above, at decoding, and logs a different line.
    m_http->answer = QByteArray("<html>not a picture</html>");
    bool completed = false;

    m_model.fetchCelebrity(Section::top, [&] { completed = true; });
    ASSERT_TRUE(runMainQueueUntil([&] { return loggedToFile("Cannot decode celebrity picture data"); }));
    runMainQueueFor(std::chrono::milliseconds(30));
    EXPECT_FALSE(completed);
    EXPECT_TRUE(m_parents.storedCelebrityParents().empty());

    // The section is still empty after the failed attempt, so the next rebuild asks for a
    // celebrity again. Nothing has to be reset in between; a usable answer is enough.
    m_http->answer = jpegPicture(Qt::blue);
    m_model.reloadParentOptions();
    ASSERT_TRUE(runMainQueueUntil([&] { return m_model.options().top[1].picture.has_value(); }));
    EXPECT_EQ(m_model.options().top[1].picture, jpegPicture(Qt::blue));
}

TEST_F(ChooseParentsModelTest, TheShuffleHandsOverTheDrawnCelebrityWithItsPicture)
{
    storeCatalogue(
        {{.name = "Ada", .imgDescription = "curls", .imageUrl = "https://p.test/ada.jpg", .license = "CC0"}});
    // The shuffle gets its picture from the picture cache as an image and not through the HTTP
    // fake, so the bytes handed over have to be encoded on the way.
    QImage drawnPicture(40, 40, QImage::Format_RGB32);
    drawnPicture.fill(Qt::green);
    FakePlatform::shared().pictureCache->answer = Image(drawnPicture);
    std::optional<std::pair<QByteArray, Celebrity>> drawn;

    m_model.shuffleCelebrity(
        [&](const QByteArray& picture, const Celebrity& celebrity) { drawn = std::pair(picture, celebrity); });
    ASSERT_TRUE(runMainQueueUntil([&] { return drawn.has_value(); }));

    EXPECT_EQ(drawn->second.name, "Ada");
    // No face found: the picture comes whole, as JPEG.
    EXPECT_GT(Image::decode(drawn->first).bitmap().pixelColor(20, 20).green(), 240);
    EXPECT_TRUE(m_parents.storedCelebrityParents().empty()) << "the screen stores it, after its banner";
}

// One way for a shuffle to end without a picture, with the log it should leave behind.
struct ShuffleFailureCase {
    const char* name;
    std::optional<QString> imageUrl;
    // The line logged; none when the shuffle stops silently.
    std::optional<QString> logged;
};

class ShuffleFailureTest : public ChooseParentsModelTest, public testing::WithParamInterface<ShuffleFailureCase> {};

TEST_P(ShuffleFailureTest, AShuffleWithoutAUsablePictureHandsOverNothing)
{
    const ShuffleFailureCase& row = GetParam();
    storeCatalogue({{.name = "Ada", .imageUrl = row.imageUrl}});
    // Scripted for every row, though only "retrievalFails" should get as far as the cache. If
    // another row did, "the picture is gone" would turn up in its log and fail the comparison.
    FakePlatform::shared().pictureCache->answer =
        std::unexpected(PictureCacheError(PictureCacheError::Kind::downloadFailed, "the picture is gone"));
    bool drawn = false;

    m_model.shuffleCelebrity([&](const QByteArray&, const Celebrity&) { drawn = true; });
    runMainQueueFor(std::chrono::milliseconds(50));

    EXPECT_FALSE(drawn);
    const auto logged = m_managers.harness.logger.messages();
    // Compares the complete log, so a second line or an unexpected one fails the row too.
    EXPECT_EQ(logged, row.logged ? std::vector{*row.logged} : std::vector<QString>{});
}

INSTANTIATE_TEST_SUITE_P(Failures, ShuffleFailureTest,
                         testing::Values(ShuffleFailureCase{"noAddress", std::nullopt, std::nullopt},
                                         ShuffleFailureCase{"invalidAddress", "http://[broken",
                                                            localizedDescription(StorageError::cannotReachURL)},
                                         ShuffleFailureCase{"retrievalFails", "https://p.test/ada.jpg",
                                                            "the picture is gone"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// MARK: - Create

TEST(ChooseParentsModelCreateTest, TheGeneratingScreenGetsThePicturesAsShownOnlyWhenBothCarouselsShowOne)
{
    // Shown picture and stored option differ in colour on purpose: green on screen, the default
    // picture in the option. That lets the test tell which of them is handed over.
    const Image shown = Image::decode(jpegPicture(Qt::green));
    const ParentOptionsUI::ParentOption option{jpegPicture(), ParentOptionsUI::ParentType::photo, "curls"};

    // The second carousel shows a picture but has no option behind it. That is enough to go on,
    // and leaves its description empty.
    const auto parents = ChooseParentsModel::parentsToGenerate({shown, option}, {shown, std::nullopt});
    ASSERT_TRUE(parents);
    EXPECT_NE(parents->parentA, option.picture) << "the picture as shown, not the stored bytes";
    // Encoding to JPEG again changes the bytes, so the size of the picture is compared instead.
    EXPECT_EQ(Image::decode(parents->parentA).bitmap().size(), shown.bitmap().size());
    EXPECT_EQ(parents->parentADescription, "curls");
    EXPECT_FALSE(parents->parentBDescription);

    // A null image refuses the pair even though its option holds a picture, and so does a carousel
    // that gives nothing at all: what is displayed decides.
    EXPECT_FALSE(ChooseParentsModel::parentsToGenerate({Image(), option}, {shown, option}));
    EXPECT_FALSE(ChooseParentsModel::parentsToGenerate({shown, option}, {}));
}

} // namespace
} // namespace ChooseParentsModelTests
