#include "Managers/AnalyticsManager.h"
#include "Managers/StorageError.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Sqlite/SqliteDatabase.h"
#include "Scenes/ChooseParents/ChooseParentsModel.h"
#include "Support/ParentsAndCelebrities.h"

#include <gtest/gtest.h>

namespace ChooseParentsModelTests {
namespace {

using Section = SelectedParent::ParentSection;
using Faces = std::expected<std::vector<FaceObservation>, AnyError>;

const Faces noFace = std::vector<FaceObservation>{};
const Faces oneFace = std::vector<FaceObservation>{{QRectF(0.3, 0.3, 0.4, 0.4), 1}};
const Faces twoFaces = std::vector<FaceObservation>{{QRectF(0.1, 0.1, 0.2, 0.2), 1}, {QRectF(0.6, 0.6, 0.2, 0.2), 1}};
const Faces detectorFails = std::unexpected(AnyError("FaceDetector", 1, "The detector is not available"));

// A picture of 40 x 40 pixels stored as its face is the smaller portrait cut around it.
bool isCutPortrait(const QByteArray& picture)
{
    const Image image = Image::decode(picture);
    return !image.isNull() && image.bitmap().width() < 40;
}

class ChooseParentsModelTest : public testing::Test {
protected:
    void SetUp() override
    {
        FakePlatform::shared().clear();
        m_managers.harness.remoteConfigSource->active.insert(ChooseParentsModel::modelNameKey, "legacy");
    }
    void TearDown() override { FakePlatform::shared().clear(); }

    void storeCatalogue(std::vector<Celebrity> celebrities)
    {
        CelebritiesDatabase catalogue{.celebrities = std::move(celebrities)};
        ASSERT_TRUE(m_managers.harness.realm.write([&](auto& transaction) { transaction.add(catalogue); }));
    }
    // The photo intake to its decision; the refusal shown, if any.
    std::optional<QString> takePhoto(const Image& picked, Section section)
    {
        bool checked = false;
        std::optional<QString> refusal;
        m_model.takePhoto(picked, section, [&](const std::optional<QString>& answer) {
            checked = true;
            refusal = answer;
        });
        EXPECT_TRUE(runMainQueueUntil([&] { return checked; }));
        return refusal;
    }
    long count(const QString& event) const
    {
        return std::ranges::count(FakePlatform::shared().analytics->eventNames(), event);
    }
    bool loggedToFile(const QString& message) const
    {
        const auto lines = FakePlatform::shared().logLibrary->lines();
        return std::ranges::any_of(lines, [&](const auto& line) { return line.message == message; });
    }

    ParentsAndCelebrities m_managers;
    ParentsManager& m_parents = m_managers.parents;
    ChooseParentsModel m_model{{
        .parentsManager = m_managers.parents,
        .celebritiesManager = m_managers.celebrities,
        .babyGenerationManager = *m_managers.harness.manager,
        .analyticsManager = AnalyticsManager::shared(),
        .remoteConfigService = m_managers.harness.remoteConfig,
        .filesManager = m_managers.harness.files,
        .logger = m_managers.harness.logger,
    }};
};

// MARK: - Photo intake

struct PhotoCase {
    const char* name;
    Faces faces;
    // The localisation key or text shown; none when the photo is accepted.
    std::optional<QString> refusal;
};

class PhotoCheckTest : public ChooseParentsModelTest, public testing::WithParamInterface<PhotoCase> {};

TEST_P(PhotoCheckTest, OnlyAPhotoWithExactlyOneFaceIsStoredAsThatFace)
{
    const PhotoCase& row = GetParam();
    FakePlatform::shared().faceDetector->answer(row.faces);

    const std::optional<QString> refusal = takePhoto(Image::decode(jpegPicture()), Section::bottom);
    runMainQueueFor(std::chrono::milliseconds(30));

    EXPECT_EQ(refusal, row.refusal.transform([](const QString& text) { return localized(text); }));
    const auto photos = m_parents.storedPhotoParents();
    ASSERT_EQ(photos.size(), row.refusal ? 0U : 1U);
    if (!row.refusal) {
        EXPECT_EQ(photos[0].parentSectionValue, "bottom");
        EXPECT_EQ(photos[0].parentTypeValue, "importedPicture");
        EXPECT_TRUE(isCutPortrait(photos[0].picture));
        EXPECT_FALSE(photos[0].license);
        EXPECT_EQ(m_model.options().bottom[0].picture, photos[0].picture);
    }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, PhotoCheckTest,
                         testing::Values(PhotoCase{"oneFace", oneFace, std::nullopt},
                                         PhotoCase{"noFace", noFace, "faceVerification.error.noFace"},
                                         PhotoCase{"twoFaces", twoFaces, "faceVerification.error.multipleFaces"},
                                         PhotoCase{"detectorFails", detectorFails, "The detector is not available"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ChooseParentsModelTest, APickWithoutPictureIsLoggedAndAnsweredAtOnce)
{
    bool checked = false;
    std::optional<QString> refusal = "unset";
    m_model.takePhoto(Image(), Section::top, [&](const std::optional<QString>& answer) {
        checked = true;
        refusal = answer;
    });

    EXPECT_TRUE(checked) << "the overlay goes at once";
    EXPECT_FALSE(refusal) << "the user is told nothing";
    EXPECT_TRUE(loggedToFile("Error while retrieving image picked up"));
    EXPECT_TRUE(FakePlatform::shared().faceDetector->bitmapSizes().empty());
    runMainQueueFor(std::chrono::milliseconds(30));
    EXPECT_TRUE(m_parents.storedPhotoParents().empty());
}

struct DescriptionCase {
    const char* name;
    const char* backendModel;
    std::optional<nlohmann::json> answer; // none: the call fails
    std::optional<QString> description;
    std::size_t calls;
};

class PhotoDescriptionTest : public ChooseParentsModelTest, public testing::WithParamInterface<DescriptionCase> {};

TEST_P(PhotoDescriptionTest, TheStoredPhotoCarriesTheFetchedDescriptionUnlessTheModelIsLegacy)
{
    const DescriptionCase& row = GetParam();
    m_managers.harness.remoteConfigSource->active.insert(ChooseParentsModel::modelNameKey, row.backendModel);
    FakePlatform::shared().faceDetector->answer(oneFace);
    auto& functions = *FakePlatform::shared().callableFunctions;
    if (row.answer) {
        functions.answerWith("GetImageDescription", *row.answer);
    } else {
        functions.failWith("GetImageDescription", BackendError(BackendError::Code::unavailable, "offline"));
    }
    const std::size_t callsBefore = functions.calls.size();

    EXPECT_FALSE(takePhoto(Image::decode(jpegPicture()), Section::top));
    ASSERT_TRUE(runMainQueueUntil([&] { return !m_parents.storedPhotoParents().empty(); }));

    const SelectedParent stored = m_parents.storedPhotoParents()[0];
    EXPECT_EQ(stored.imgDescription, row.description);
    EXPECT_EQ(m_model.options().top[0].description, row.description);
    ASSERT_EQ(functions.calls.size() - callsBefore, row.calls);
    if (row.calls > 0) {
        EXPECT_EQ(functions.calls.back().name, "GetImageDescription");
        EXPECT_EQ(QString::fromStdString(functions.calls.back().data["image"].get<std::string>()),
                  QString::fromLatin1(stored.picture.toBase64()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Backends, PhotoDescriptionTest,
    testing::Values(DescriptionCase{"legacyAsksNothing", "legacy", std::nullopt, std::nullopt, 0},
                    DescriptionCase{
                        "described", "v2",
                        nlohmann::json{
                            {"success", true},
                            {"data", {{"description", QByteArray("A smiling face").toBase64().toStdString()}}}},
                        "A smiling face", 1},
                    DescriptionCase{"descriptionFails", "v2", std::nullopt, std::nullopt, 1}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ChooseParentsModelTest, ARefusedStoreIsLoggedAndTheOptionsKeepThePreviousPhoto)
{
    m_parents.storeParentLocally(
        {.picture = jpegPicture(Qt::green), .parentSectionValue = "top", .parentTypeValue = "importedPicture"});
    m_model.reloadParentOptions();
    auto other = SqliteDatabase::open(m_managers.harness.folder.filePath("default.realm"));
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->executeScript("CREATE TRIGGER refuse BEFORE INSERT ON SelectedParent "
                                     "BEGIN SELECT RAISE(ABORT, 'disk says no'); END;"));
    FakePlatform::shared().faceDetector->answer(oneFace);
    int rebuilds = 0;
    QObject::connect(&m_model, &ChooseParentsModel::optionsChanged, [&] { ++rebuilds; });
    int refusals = 0;
    QObject::connect(&m_model, &ChooseParentsModel::parentNotStored, [&] { ++refusals; });

    EXPECT_FALSE(takePhoto(Image::decode(jpegPicture()), Section::top));
    ASSERT_TRUE(runMainQueueUntil([&] { return rebuilds > 0; }));
    EXPECT_EQ(refusals, 1);
    m_model.chooseCelebrity(jpegPicture(Qt::blue), Section::bottom, std::nullopt, std::nullopt);
    ASSERT_TRUE(runMainQueueUntil([&] { return refusals == 2; }));

    EXPECT_EQ(m_model.options().top[0].picture, jpegPicture(Qt::green));
    const auto logged = m_managers.harness.logger.messages();
    EXPECT_TRUE(std::ranges::any_of(logged, [](const QString& line) { return line.contains("disk says no"); }));
}

// MARK: - Celebrity intake

enum class Stored { face, whole, nothing };

struct CelebrityCase {
    const char* name;
    QByteArray picture;
    Faces faces;
    Stored stored;
};

class CelebrityIntakeTest : public ChooseParentsModelTest, public testing::WithParamInterface<CelebrityCase> {};

TEST_P(CelebrityIntakeTest, AChosenCelebrityIsStoredAsItsOneFaceElseWhole)
{
    const CelebrityCase& row = GetParam();
    FakePlatform::shared().faceDetector->answer(row.faces);

    m_model.chooseCelebrity(row.picture, Section::bottom, QString("curls"), QString("CC0"));
    if (row.stored == Stored::nothing) {
        ASSERT_TRUE(runMainQueueUntil([&] { return loggedToFile("Cannot decode celebrity picture data"); }));
        runMainQueueFor(std::chrono::milliseconds(30));
        EXPECT_TRUE(m_parents.storedCelebrityParents().empty());
        return;
    }
    ASSERT_TRUE(runMainQueueUntil([&] { return !m_parents.storedCelebrityParents().empty(); }));

    const SelectedParent stored = m_parents.storedCelebrityParents()[0];
    EXPECT_EQ(isCutPortrait(stored.picture), row.stored == Stored::face);
    if (row.stored == Stored::whole) {
        EXPECT_EQ(stored.picture, row.picture);
    }
    EXPECT_EQ(m_model.options().bottom[1],
              (ParentOptionsUI::ParentOption{stored.picture, ParentOptionsUI::ParentType::celebrity, "curls", "CC0"}));
}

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

    for (const auto& options : {m_model.options().top, m_model.options().bottom}) {
        EXPECT_EQ(options, (std::vector<ParentOptionsUI::ParentOption>{
                               {.type = ParentOptionsUI::ParentType::photo},
                               {.type = ParentOptionsUI::ParentType::celebrity},
                           }));
    }
    EXPECT_EQ(FakePlatform::shared().analytics->eventNames(),
              (std::vector<QString>{"chooseParentsFetchCelebrityNeeded", "chooseParentsFetchCelebrityNeeded"}));
    EXPECT_TRUE(FakePlatform::shared().httpClient->requested.empty());
}

TEST_F(ChooseParentsModelTest, TheFillStoresADownloadedCelebrityForEachEmptySectionAndRebuilds)
{
    storeCatalogue(
        {{.name = "Ada", .imgDescription = "curls", .imageUrl = "https://p.test/ada.jpg", .license = "CC0"}});
    FakePlatform::shared().httpClient->answer = jpegPicture(Qt::blue);

    m_model.reloadParentOptions();
    ASSERT_TRUE(
        runMainQueueUntil([&] { return m_model.options().top[1].picture && m_model.options().bottom[1].picture; }));

    const ParentOptionsUI::ParentOption filled{jpegPicture(Qt::blue), ParentOptionsUI::ParentType::celebrity, "curls",
                                               "CC0"};
    EXPECT_EQ(m_model.options().top[1], filled);
    EXPECT_EQ(m_model.options().bottom[1], filled);
    EXPECT_FALSE(m_model.options().top[0].picture);
    EXPECT_EQ(FakePlatform::shared().httpClient->requested.front(), QUrl("https://p.test/ada.jpg"));
}

TEST_F(ChooseParentsModelTest, AFailedFillDownloadIsLoggedAndStoresNothing)
{
    storeCatalogue({{.name = "Ada", .imageUrl = "https://p.test/ada.jpg"}});
    bool completed = false;

    m_model.fetchCelebrity(Section::top, [&] { completed = true; });
    ASSERT_TRUE(runMainQueueUntil([&] { return loggedToFile("Cannot load celebrity picture data"); }));

    runMainQueueFor(std::chrono::milliseconds(30));
    EXPECT_FALSE(completed);
    EXPECT_TRUE(m_parents.storedCelebrityParents().empty());
    EXPECT_EQ(count("chooseParentsFetchCelebrityNeeded"), 1);
}

TEST_F(ChooseParentsModelTest, AFillWhoseBytesAreNoPictureStoresNothingAndRunsAgainAtTheNextRebuild)
{
    storeCatalogue({{.name = "Ada", .imageUrl = "https://p.test/ada.jpg"}});
    FakePlatform::shared().httpClient->answer = QByteArray("<html>not a picture</html>");
    bool completed = false;

    m_model.fetchCelebrity(Section::top, [&] { completed = true; });
    ASSERT_TRUE(runMainQueueUntil([&] { return loggedToFile("Cannot decode celebrity picture data"); }));
    runMainQueueFor(std::chrono::milliseconds(30));
    EXPECT_FALSE(completed);
    EXPECT_TRUE(m_parents.storedCelebrityParents().empty());

    FakePlatform::shared().httpClient->answer = jpegPicture(Qt::blue);
    m_model.reloadParentOptions();
    ASSERT_TRUE(runMainQueueUntil([&] { return m_model.options().top[1].picture.has_value(); }));
    EXPECT_EQ(m_model.options().top[1].picture, jpegPicture(Qt::blue));
}

TEST_F(ChooseParentsModelTest, TheShuffleHandsOverTheDrawnCelebrityWithItsPicture)
{
    storeCatalogue(
        {{.name = "Ada", .imgDescription = "curls", .imageUrl = "https://p.test/ada.jpg", .license = "CC0"}});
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
    FakePlatform::shared().pictureCache->answer =
        std::unexpected(PictureCacheError(PictureCacheError::Kind::downloadFailed, "the picture is gone"));
    bool drawn = false;

    m_model.shuffleCelebrity([&](const QByteArray&, const Celebrity&) { drawn = true; });
    runMainQueueFor(std::chrono::milliseconds(50));

    EXPECT_FALSE(drawn);
    const auto logged = m_managers.harness.logger.messages();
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
    const Image shown = Image::decode(jpegPicture(Qt::green));
    const ParentOptionsUI::ParentOption option{jpegPicture(), ParentOptionsUI::ParentType::photo, "curls"};

    const auto parents = ChooseParentsModel::parentsToGenerate({shown, option}, {shown, std::nullopt});
    ASSERT_TRUE(parents);
    EXPECT_NE(parents->parentA, option.picture) << "the picture as shown, not the stored bytes";
    EXPECT_EQ(Image::decode(parents->parentA).bitmap().size(), shown.bitmap().size());
    EXPECT_EQ(parents->parentADescription, "curls");
    EXPECT_FALSE(parents->parentBDescription);

    EXPECT_FALSE(ChooseParentsModel::parentsToGenerate({Image(), option}, {shown, option}));
    EXPECT_FALSE(ChooseParentsModel::parentsToGenerate({shown, option}, {}));
}

} // namespace
} // namespace ChooseParentsModelTests
