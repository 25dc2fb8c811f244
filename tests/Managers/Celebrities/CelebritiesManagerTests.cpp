/*
 * Checks how a celebrity catalogue is stored, judged stale, narrowed to highlighted names and
 * turned into default parents. The managers are real and share a database and a settings file in a
 * temporary folder, while remote config is a fake. Tests set remote values, call the manager, then
 * read back the database, settings, log and recorded cache calls. Callbacks sent to the main queue
 * arrive only when a test runs that queue. The last tests swap the scripted picture cache for
 * RemotePictureCache, to follow picture addresses through storing, reading and loading.
 */
#include "Fakes/FakePlatform.h"
#include "Managers/Celebrities/CelebritiesManager.h"
#include "Platform/LocalBackend/LocalStorageFolder.h"
#include "Platform/Network/RemotePictureCache.h"
#include "Platform/Sqlite/SqliteDatabase.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace CelebritiesManagerTests {
namespace {

using License = CodableCelebrity::PictureLicense;

// Records what is asked of it; a test reports the prefetch's progress and end itself.
class ScriptedPictureCache final : public PictureCache {
public:
    using PictureCache::retrieveImage;
    // The answer is copied when the request is made, so a test must set `answer` before the call
    // it is meant for. The completion is queued on the main queue and never runs inside this call,
    // so callers see the result only after the queue has run.
    void retrieveImage(const QUrl& url, Priority, Completion completion) override
    {
        requested.push_back(url);
        Dispatch::onMain([completion = std::move(completion), answer = answer] { completion(answer); });
    }
    // Nothing is fetched here: the handlers are parked until the test calls them. A second
    // prefetch replaces both handlers, though `prefetched` keeps the lists of both calls.
    void prefetch(const QList<QUrl>& urls, PrefetchHandler progress, PrefetchHandler completion) override
    {
        prefetched.push_back(urls);
        reportProgress = std::move(progress);
        finish = std::move(completion);
    }

    // The 8 x 8 size is what the default parents test looks for again in the stored parent
    // pictures.
    std::expected<Image, PictureCacheError> answer = Image(QImage(8, 8, QImage::Format_RGB32));
    std::vector<QUrl> requested;
    std::vector<QList<QUrl>> prefetched;
    PrefetchHandler reportProgress;
    PrefetchHandler finish;
};

CodableCelebrity celebrityNamed(const QString& name, const QString& url = {})
{
    return {.name = name,
            .imgs = {{.url = url.isEmpty() ? "https://p.test/" + name + ".png" : url,
                      .license = License{"CC0", name + " Author"}}},
            .imgDescription = name + " smiles"};
}

CodableCelebritiesDatabase catalogueOf(std::initializer_list<QString> names)
{
    CodableCelebritiesDatabase catalogue;
    for (const QString& name : names) {
        catalogue.celebrities.push_back(celebrityNamed(name));
    }
    return catalogue;
}

QStringList namesOf(const std::vector<Celebrity>& celebrities)
{
    QStringList names;
    for (const auto& celebrity : celebrities) {
        names.append(celebrity.name);
    }
    return names;
}

// The stored fields without the database's row ids.
std::vector<Celebrity> withoutRowIds(std::vector<Celebrity> celebrities)
{
    for (auto& celebrity : celebrities) {
        celebrity.rowId.reset();
        for (auto& picture : celebrity.imgs) {
            picture.rowId.reset();
        }
    }
    return celebrities;
}

// Matches the whole function name as the logger recorded it, so the caller must pass the exact
// text, such as "storeCelebritiesLocally(from:)", and not the C++ name.
std::vector<FakeLogLibrary::Line> linesOf(const QString& function)
{
    std::vector<FakeLogLibrary::Line> lines;
    for (const auto& line : FakePlatform::shared().logLibrary->lines()) {
        if (line.location.function == function) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Member order matters here. The folder comes first because the database, settings and storage
// paths lie inside it, and the manager comes last because it is built from the other members.
// Destruction runs the other way round, so the folder is removed after its users are gone.
class CelebritiesManagerTest : public testing::Test {
protected:
    void SetUp() override { FakePlatform::shared().clear(); }

    QString path(const QString& name) const { return QDir(m_folder.path()).filePath(name); }
    // Writes straight into the active values, so the next read sees the change without a fetch.
    // Tests use this to publish a new version between two calls.
    void setRemote(const QString& key, const QByteArray& value) { m_remote->active.insert(key, value); }
    // Empty when no version was ever stored, which is a different state from a stored empty
    // string; the staleness table has a row for each.
    std::optional<QString> storedVersion() const { return m_settings.userDefaults().string("celebrityVersion"); }
    void storeVersion(const QString& version) { m_settings.userDefaults().setString(version, "celebrityVersion"); }
    // Goes round the manager, so no version is recorded and no best picture is chosen. The
    // assertion inside ends only this helper, not the test that called it.
    void storeDirectly(CelebritiesDatabase catalogue)
    {
        ASSERT_TRUE(m_realm.write([&](auto& transaction) { transaction.add(catalogue); }));
    }
    // A trigger belongs to the database file, so one created over this second connection also
    // stops inserts made through `m_realm`. Its message, "disk says no", is the text the test
    // later looks for in the log.
    void refuseCelebrityWrites() const
    {
        auto other = SqliteDatabase::open(path("default.realm"));
        ASSERT_TRUE(other);
        ASSERT_TRUE(other->executeScript("CREATE TRIGGER refuse BEFORE INSERT ON Celebrity "
                                         "BEGIN SELECT RAISE(ABORT, 'disk says no'); END;"));
    }

    QTemporaryDir m_folder;
    ObjectDatabase m_realm = std::move(*ObjectDatabase::open({path("default.realm"), 4}));
    UserDefaultsManager m_settings{std::make_shared<SettingsStore>(path("settings.json"))};
    std::shared_ptr<FakeRemoteConfigSource> m_remote = std::make_shared<FakeRemoteConfigSource>();
    RemoteConfigService m_remoteConfig{m_remote, std::make_shared<FakeConsole>()};
    ParentsManager m_parents{m_realm, LoggerManager::shared()};
    std::shared_ptr<ScriptedPictureCache> m_cache = std::make_shared<ScriptedPictureCache>();
    FilesManager m_files{m_folder.path(), m_cache, LoggerManager::shared()};
    // `m_cache` is the same object that `m_files` holds, so picture requests made through either
    // of them end up in one `requested` list.
    CelebritiesManager m_manager{{
        .realm = m_realm,
        .apiRequestManager =
            APIRequestManager(FakePlatform::shared().httpClient, QUrl("https://content.test"), LoggerManager::shared()),
        .userDefaultManager = m_settings,
        .remoteConfig = m_remoteConfig,
        .parents = m_parents,
        .files = m_files,
        .pictureCache = m_cache,
        .downloadPolicy = DownloadPolicy(path("storage")),
        .logger = LoggerManager::shared(),
    }};
};

// `none` writes no catalogue at all, while `empty` writes a catalogue object that holds no
// celebrities. Both must count as stale even when the versions match.
enum class StoredCatalogue { none, empty, oneCelebrity };

struct StalenessCase {
    const char* name;
    std::optional<QString> storedVersion;
    QString remoteVersion;
    StoredCatalogue catalogue;
    bool stale;
};

// GoogleTest finds this overload by argument lookup and prints the row's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const StalenessCase& row, std::ostream* stream)
{
    *stream << row.name;
}

class CelebritiesStalenessTest : public CelebritiesManagerTest, public testing::WithParamInterface<StalenessCase> {};

// A row is applied in two independent parts, versions and catalogue. The catalogue goes in through
// storeDirectly because storing through the manager would also record a version and spoil the rows
// that need another one or none.
TEST_P(CelebritiesStalenessTest, IsStaleWithoutAMatchingVersionOrWithoutCelebrities)
{
    const StalenessCase& row = GetParam();
    if (row.storedVersion) {
        storeVersion(*row.storedVersion);
    }
    setRemote("json_celebrity_version", row.remoteVersion.toUtf8());
    if (row.catalogue == StoredCatalogue::empty) {
        storeDirectly({});
    } else if (row.catalogue == StoredCatalogue::oneCelebrity) {
        storeDirectly({.celebrities = {{.name = "Ada", .imgs = {}}}});
    }

    EXPECT_EQ(m_manager.shouldUpdateCelebrities(), row.stale);
}

// The "current" row is the fresh case, and the others vary it. Two empty versions are equal, so
// that row is not stale. "V2" against "v2" is stale because case counts. The last row writes the
// same accented letter as one code point (U+00F3) and as "o" plus a combining accent (U+0301);
// these must compare equal.
INSTANTIATE_TEST_SUITE_P(
    Table, CelebritiesStalenessTest,
    testing::Values(StalenessCase{"noStoredVersion", std::nullopt, "v2", StoredCatalogue::oneCelebrity, true},
                    StalenessCase{"current", "v2", "v2", StoredCatalogue::oneCelebrity, false},
                    StalenessCase{"emptyCatalogue", "v2", "v2", StoredCatalogue::empty, true},
                    StalenessCase{"noCatalogue", "v2", "v2", StoredCatalogue::none, true},
                    StalenessCase{"otherVersion", "v1", "v2", StoredCatalogue::oneCelebrity, true},
                    StalenessCase{"bothVersionsEmpty", "", "", StoredCatalogue::oneCelebrity, false},
                    StalenessCase{"caseMatters", "V2", "v2", StoredCatalogue::oneCelebrity, true},
                    StalenessCase{"canonicallyEquivalent", QString::fromUtf8("versi\u00f3n"),
                                  QString::fromUtf8("versio\u0301n"), StoredCatalogue::oneCelebrity, false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(CelebritiesManagerTest, StoresEachCelebrityWithItsBestPictureAndLicenceText)
{
    CodableCelebritiesDatabase document;
    // Ada's fourth picture has the highest score, 1.0, but no address, so it is dropped and cannot
    // win. Pictures a2 and a3 tie at 0.9 and the earlier one is chosen. Bea has no picture with an
    // address, so she is left out altogether. For Cid, a picture without a score beats one with
    // -1.
    document.celebrities = {
        {.name = "Ada",
         .imgs = {{.index = 7, .url = "https://p.test/a1", .license = License{"CC0", "Bo"}, .aestheticScore = 0.5},
                  {.url = "https://p.test/a2", .license = License{.author = "Bo"}, .aestheticScore = 0.9},
                  {.url = "https://p.test/a3", .license = License{"CC0", "Cy"}, .aestheticScore = 0.9},
                  {.license = License{"CC0", "Dee"}, .aestheticScore = 1.0}},
         .imgDescription = "curly hair"},
        {.name = "Bea", .imgs = {{.aestheticScore = 1.0}}},
        {.name = "Cid",
         .imgs = {{.url = "https://p.test/c1", .aestheticScore = -1},
                  {.url = "https://p.test/c2", .license = License{}}}},
    };

    m_manager.storeCelebritiesLocally(document);

    // A licence text needs the licence name: a2 has only an author, so its text is empty, and so
    // is Ada's own, which is copied from the chosen picture. With both parts present the author
    // comes first, as in "Author: Bo; CC0".
    const std::vector<Celebrity> expected{
        {.name = "Ada",
         .imgDescription = "curly hair",
         .imageUrl = "https://p.test/a2",
         .license = "",
         .imgs = {{.index = 7, .url = "https://p.test/a1", .license = "Author: Bo; CC0", .aestheticScore = 0.5},
                  {.url = "https://p.test/a2", .license = "", .aestheticScore = 0.9},
                  {.url = "https://p.test/a3", .license = "Author: Cy; CC0", .aestheticScore = 0.9}}},
        {.name = "Cid",
         .imageUrl = "https://p.test/c2",
         .license = "",
         .imgs = {{.url = "https://p.test/c1", .license = "", .aestheticScore = -1},
                  {.url = "https://p.test/c2", .license = ""}}},
    };
    // The database assigns the row ids, so they are stripped before comparing with the handwritten
    // values.
    EXPECT_EQ(withoutRowIds(m_manager.celebrities()), expected);
}

TEST_F(CelebritiesManagerTest, ADownloadReplacesTheWholeCatalogueAndRecordsThePublishedVersion)
{
    setRemote("json_celebrity_version", "v1");
    m_manager.storeCelebritiesLocally(catalogueOf({"Ada", "Bea"}));
    // The version recorded is the one remote config holds at the moment of storing; the document
    // itself carries none.
    ASSERT_EQ(storedVersion(), "v1");

    setRemote("json_celebrity_version", "v2");
    // Must be set before the download is handled, because a handled download also starts the
    // prefetch of the highlighted pictures.
    setRemote("highlighted_celebrities", R"(["Cid"])");
    std::vector<std::expected<void, AnyError>> reports;
    m_manager.handleCelebritiesDownload(catalogueOf({"Cid"}), [&](auto report) { reports.push_back(report); });

    EXPECT_EQ(reports.size(), 1U);
    EXPECT_TRUE(reports.front().has_value());
    EXPECT_EQ(namesOf(m_manager.celebrities()), QStringList{"Cid"});
    // Shows that the old catalogue object was removed and not just hidden behind a newer one.
    EXPECT_EQ(m_realm.celebritiesDatabases().size(), 1U);
    EXPECT_EQ(storedVersion(), "v2");
    EXPECT_FALSE(m_manager.shouldUpdateCelebrities());
    // Exactly one prefetch is expected after two stores, so storeCelebritiesLocally alone starts
    // none.
    EXPECT_EQ(m_cache->prefetched, (std::vector<QList<QUrl>>{{QUrl("https://p.test/Cid.png")}}));
}

TEST_F(CelebritiesManagerTest, AFailedStoreKeepsTheOldCatalogueAndVersionAndStillReportsSuccess)
{
    setRemote("json_celebrity_version", "v1");
    m_manager.storeCelebritiesLocally(catalogueOf({"Ada"}));
    // Has to follow the first store, since the trigger would refuse Ada's insert as well.
    refuseCelebrityWrites();
    setRemote("json_celebrity_version", "v2");

    std::vector<std::expected<void, AnyError>> reports;
    m_manager.handleCelebritiesDownload(catalogueOf({"Bea"}), [&](auto report) { reports.push_back(report); });

    ASSERT_EQ(reports.size(), 1U);
    // The report describes the download and not the store, so callers learn nothing of the failed
    // write; it shows up only in the log.
    EXPECT_TRUE(reports.front().has_value());
    EXPECT_EQ(namesOf(m_manager.celebrities()), QStringList{"Ada"});
    EXPECT_EQ(storedVersion(), "v1");
    // Because the stored version stays "v1" while "v2" is published, the catalogue remains stale
    // and a later check asks for the download again.
    EXPECT_TRUE(m_manager.shouldUpdateCelebrities());
    const auto logged = linesOf("storeCelebritiesLocally(from:)");
    ASSERT_EQ(logged.size(), 1U);
    EXPECT_TRUE(logged[0].message.contains("disk says no")) << logged[0].message.toStdString();
}

TEST_F(CelebritiesManagerTest, AFailedDownloadIsHandedOnAndTouchesNothing)
{
    setRemote("json_celebrity_version", "v1");
    m_manager.storeCelebritiesLocally(catalogueOf({"Ada"}));
    setRemote("json_celebrity_version", "v2");
    const AnyError failure("corvel.test", 7, "offline");

    std::vector<std::expected<void, AnyError>> reports;
    m_manager.handleCelebritiesDownload(std::unexpected(failure), [&](auto report) { reports.push_back(report); });

    ASSERT_EQ(reports.size(), 1U);
    // The error must arrive unchanged, with its domain, code and text.
    EXPECT_EQ(reports.front(), std::unexpected(failure));
    EXPECT_EQ(namesOf(m_manager.celebrities()), QStringList{"Ada"});
    EXPECT_EQ(storedVersion(), "v1");
    EXPECT_TRUE(m_cache->prefetched.empty());
}

TEST_F(CelebritiesManagerTest, HighlightsByCanonicallyEquivalentNamesAndDrawsAmongThem)
{
    // With nothing stored there is nobody to draw, and the result is empty.
    EXPECT_EQ(m_manager.randomCelebrity(), std::nullopt);
    m_manager.storeCelebritiesLocally(catalogueOf({"Ada", QString::fromUtf8("Zo\u00eb"), "Cid"}));
    // The list holds a duplicate, an unknown name and "Zoë" spelled with a combining mark, while
    // the catalogue has the single code point. The result is Zoë, then Cid: catalogue order, each
    // once, with "Nobody" ignored.
    setRemote("highlighted_celebrities", QString::fromUtf8(R"(["Cid", "Zoe\u0308", "Cid", "Nobody"])").toUtf8());

    const auto highlighted = m_manager.highlightedCelebrities();
    EXPECT_EQ(namesOf(highlighted), (QStringList{QString::fromUtf8("Zo\u00eb"), "Cid"}));
    QSet<QString> drawn;
    // Enough draws to make a miss negligible: if both names are equally likely, the chance that
    // one never appears is 2 x (1/2)^64. For the three names drawn further down it is still only
    // about 2 in 10^11.
    for (int draw = 0; draw < 64; ++draw) {
        drawn.insert(m_manager.randomCelebrity()->name);
    }
    EXPECT_EQ(drawn, (QSet<QString>{QString::fromUtf8("Zo\u00eb"), "Cid"}));

    // When no highlighted name is in the catalogue, the draw falls back to all celebrities.
    setRemote("highlighted_celebrities", R"(["Nobody"])");
    drawn.clear();
    for (int draw = 0; draw < 64; ++draw) {
        drawn.insert(m_manager.randomCelebrity()->name);
    }
    EXPECT_EQ(drawn, (QSet<QString>{"Ada", QString::fromUtf8("Zo\u00eb"), "Cid"}));
}

TEST_F(CelebritiesManagerTest, TheFirstTwoDownloadedHighlightedPicturesBecomeTheDefaultParents)
{
    CodableCelebritiesDatabase document = catalogueOf({"Ada", "Bea", "Cid"});
    // Dan is highlighted too, but his address is unusable, so he must be missing from the prefetch
    // list.
    document.celebrities.push_back(celebrityNamed("Dan", "not a url"));
    m_manager.storeCelebritiesLocally(document);
    setRemote("highlighted_celebrities", R"(["Ada", "Bea", "Dan"])");
    const QUrl ada("https://p.test/Ada.png");
    const QUrl bea("https://p.test/Bea.png");

    m_manager.prefetchPopular();
    ASSERT_EQ(m_cache->prefetched.size(), 1U);
    // Compared as sets, so the order in which pictures are requested is left open.
    EXPECT_EQ(QSet<QUrl>(m_cache->prefetched[0].begin(), m_cache->prefetched[0].end()), (QSet<QUrl>{ada, bea}));

    // Reports after a failure or a cached picture repeat the completed list; they add nothing more.
    m_cache->reportProgress({.completed = {bea}});
    // Ada's failure uses up no place: when her picture completes in the next report, she still
    // becomes the second parent. Bea appears in all three reports but is added once.
    m_cache->reportProgress({.failed = {ada}, .completed = {bea}});
    m_cache->reportProgress({.skipped = {ada}, .failed = {ada}, .completed = {bea, ada}});
    m_cache->finish({});
    ASSERT_TRUE(runMainQueueUntil([&] { return m_parents.storedCelebrityParents().size() == 2; }));
    // Two parents are already stored here; running the queue a little longer gives a surplus third
    // one the chance to show up.
    runMainQueueFor(std::chrono::milliseconds(20));

    const auto parents = m_parents.storedCelebrityParents();
    ASSERT_EQ(parents.size(), 2U);
    // Sections follow the order of completion, not of highlighting: Bea's picture was ready first
    // and goes to "top", Ada's goes to "bottom".
    EXPECT_EQ(parents[0].parentSectionValue, "top");
    EXPECT_EQ(parents[0].imgDescription, "Bea smiles");
    EXPECT_EQ(parents[0].license, "Author: Bea Author; CC0");
    EXPECT_EQ(parents[1].parentSectionValue, "bottom");
    EXPECT_EQ(parents[1].imgDescription, "Ada smiles");
    for (const auto& parent : parents) {
        EXPECT_EQ(parent.parentTypeValue, "celebrity");
        EXPECT_EQ(Image::decode(parent.picture).size(), QSize(8, 8));
    }
    // One request per parent proves that the repeated entries in the reports were filtered before
    // the cache was asked.
    EXPECT_EQ(m_cache->requested, (std::vector<QUrl>{bea, ada}));
    const auto done = linesOf("prefetchPopular()");
    ASSERT_EQ(done.size(), 1U);
    EXPECT_EQ(done[0].message, "Popular celebrities imgs prefetch done");
    EXPECT_TRUE(FakePlatform::shared().crashReporter->records().empty());
}

TEST_F(CelebritiesManagerTest, NoDefaultParentOnceMoreThanTwoCelebrityParentsAreStored)
{
    m_manager.storeCelebritiesLocally(catalogueOf({"Ada"}));
    setRemote("highlighted_celebrities", R"(["Ada"])");
    // Three stored parents are past the limit, so a completed picture must not even be requested.
    for (int stored = 0; stored < 3; ++stored) {
        m_parents.storeParentLocally({.picture = {}, .parentSectionValue = "top", .parentTypeValue = "celebrity"});
    }

    // This call hands the progress handler to the cache, so it has to come before reportProgress.
    m_manager.prefetchPopular();
    m_cache->reportProgress({.completed = {QUrl("https://p.test/Ada.png")}});
    // There is no event to wait for when nothing should happen, so the queue runs for a fixed time
    // instead.
    runMainQueueFor(std::chrono::milliseconds(20));

    EXPECT_TRUE(m_cache->requested.empty());
    EXPECT_EQ(m_parents.storedCelebrityParents().size(), 3U);
}

TEST_F(CelebritiesManagerTest, ADefaultParentWithoutAPictureIsLoggedAndNotStored)
{
    const QString function = "addCelebrityAsDefault(resourceURL:section:pictureDescription:license:)";
    m_manager.addCelebrityAsDefault(std::nullopt, SelectedParent::ParentSection::top, "d", "l");
    // Set between the two calls: the first has no address to fetch, and the second must meet a
    // failing cache.
    m_cache->answer = std::unexpected(PictureCacheError(PictureCacheError::Kind::downloadFailed, "gone"));
    m_manager.addCelebrityAsDefault(QUrl("https://p.test/a.png"), SelectedParent::ParentSection::top, "d", "l");
    // The second failure is logged only once the cache's queued answer has run, hence the wait for
    // both lines.
    ASSERT_TRUE(runMainQueueUntil([&] { return linesOf(function).size() == 2; }));

    const auto logged = linesOf(function);
    EXPECT_EQ(logged[0].message, "ResourceURL nil");
    EXPECT_EQ(logged[1].message, "Failure to set default celebrity gone");
    EXPECT_TRUE(m_parents.storedCelebrityParents().empty());
}

// GIVEN a home folder with its storage folder, database and settings, and a catalogue manager over them
// that fetches pictures as the app does.
struct CatalogueHome {
    // Members are built in their declared order, whatever the order written here: `storage` before
    // the picture cache that uses it, the cache before `files`, and `manager` last. Opening a
    // second home on the same folder picks up the database and settings left there.
    explicit CatalogueHome(const QString& folder)
        : storage(QDir(folder).filePath("LocalBackend/storage"))
        , realm(std::move(*ObjectDatabase::open({QDir(folder).filePath("default.realm"), 4})))
        , settings(std::make_shared<SettingsStore>(QDir(folder).filePath("settings.json")))
        , pictureCache(std::make_shared<RemotePictureCache>(QDir(folder).filePath("Caches"), storage))
        , files(folder, pictureCache, LoggerManager::shared())
    {
    }

    // Whether the picture cache serves the picture at `address`.
    bool loads(const QString& address)
    {
        // The outer optional tells whether an answer came, the inner value whether it is a
        // picture. A timeout and a failed load both give false.
        std::optional<std::expected<Image, PictureCacheError>> answer;
        pictureCache->retrieveImage(QUrl(address, QUrl::StrictMode), [&](auto picture) { answer = picture; });
        return runMainQueueUntil([&] { return answer.has_value(); }) && answer->has_value();
    }

    LocalStorageFolder storage;
    ObjectDatabase realm;
    UserDefaultsManager settings;
    RemoteConfigService remoteConfig{std::make_shared<FakeRemoteConfigSource>(), std::make_shared<FakeConsole>()};
    ParentsManager parents{realm, LoggerManager::shared()};
    std::shared_ptr<RemotePictureCache> pictureCache;
    FilesManager files;
    CelebritiesManager manager{{
        .realm = realm,
        .apiRequestManager =
            APIRequestManager(FakePlatform::shared().httpClient, QUrl("https://content.test"), LoggerManager::shared()),
        .userDefaultManager = settings,
        .remoteConfig = remoteConfig,
        .parents = parents,
        .files = files,
        .pictureCache = pictureCache,
        .downloadPolicy = DownloadPolicy(storage.path()),
        .logger = LoggerManager::shared(),
    }};
};

// `m_before` is optional so that a test can close the home, database included, before moving its
// folder.
class CelebrityPictureAddressTest : public testing::Test {
protected:
    void SetUp() override
    {
        FakePlatform::shared().clear();
        // Saving an image does not create missing folders, so the path is made first.
        ASSERT_TRUE(QDir().mkpath(m_before->storage.path() + "/celebsdb/pictures"));
        ASSERT_TRUE(QImage(8, 8, QImage::Format_RGB32).save(m_before->storage.path() + "/" + m_picture, "PNG"));
    }

    QString beforePath() const { return QDir(m_parent.path()).filePath("before"); }
    QString afterPath() const { return QDir(m_parent.path()).filePath("after"); }
    QString addressIn(const CatalogueHome& home, const QString& relative) const
    {
        return QUrl::fromLocalFile(home.storage.path() + "/" + relative).toString();
    }
    // Stores the addresses exactly as given and replaces the earlier catalogue, so a loop sees
    // only its latest entry. `pictures` must not be empty, and its first address is read before
    // the list is moved away.
    void storeDirectly(std::vector<Picture> pictures)
    {
        CelebritiesDatabase catalogue{.celebrities = {{.name = "Ada", .imageUrl = pictures.front().url}}};
        catalogue.celebrities.front().imgs = std::move(pictures);
        ASSERT_TRUE(m_before->realm.write([&](auto& transaction) {
            transaction.deleteAllCelebritiesDatabases();
            transaction.add(catalogue);
        }));
    }

    QTemporaryDir m_parent;
    std::optional<CatalogueHome> m_before{std::in_place, beforePath()};
    // The space and the accented letter make sure that the path survives the conversion to a URL
    // and back.
    const QString m_picture = "celebsdb/pictures/ada l\u00f3pez 1.png";
};

TEST_F(CelebrityPictureAddressTest, PicturesStoredInsideTheStorageFolderStillLoadAfterTheHomeFolderMoves)
{
    // The score of 1 makes the local picture the best one, so the celebrity's own address is
    // tested as well as the picture's.
    m_before->manager.storeCelebritiesLocally(
        {.celebrities = {{.name = "Ada",
                          .imgs = {{.url = addressIn(*m_before, m_picture), .aestheticScore = 1},
                                   {.url = "https://p.test/ada.png"}}}}});
    ASSERT_TRUE(m_before->loads(*m_before->manager.celebrities().front().imageUrl));
    // What is stored names no folder of this home.
    const auto stored = m_before->realm.celebritiesDatabases().front().celebrities.front();
    EXPECT_EQ(stored.imageUrl, m_picture);
    EXPECT_EQ(stored.imgs[0].url, m_picture);
    EXPECT_EQ(stored.imgs[1].url, "https://p.test/ada.png");
    // Closes the database and the other users of the folder before it is renamed.
    m_before.reset();

    ASSERT_TRUE(QDir().rename(beforePath(), afterPath()));
    CatalogueHome after(afterPath());

    const auto celebrities = after.manager.celebrities();
    ASSERT_EQ(celebrities.size(), 1U);
    // The same relative path now resolves against the new home's storage folder.
    EXPECT_EQ(celebrities[0].imageUrl, addressIn(after, m_picture));
    EXPECT_EQ(celebrities[0].imgs[0].url, addressIn(after, m_picture));
    EXPECT_EQ(celebrities[0].imgs[1].url, "https://p.test/ada.png");
    EXPECT_TRUE(after.loads(*celebrities[0].imageUrl));
}

TEST_F(CelebrityPictureAddressTest, AnAbsoluteAddressOfAnOlderCatalogueReadsAsStored)
{
    const QString address = addressIn(*m_before, m_picture);
    // Mimics a catalogue whose addresses were stored in full; the manager must return them as they
    // are and not prefix the storage folder again.
    storeDirectly({{.url = address}, {.url = "https://p.test/ada.png"}});

    const auto celebrity = m_before->manager.celebrities().front();

    EXPECT_EQ(celebrity.imageUrl, address);
    EXPECT_EQ(celebrity.imgs[0].url, address);
    EXPECT_EQ(celebrity.imgs[1].url, "https://p.test/ada.png");
    EXPECT_TRUE(m_before->loads(address));
}

TEST_F(CelebrityPictureAddressTest, AStoredPathThatWouldLeaveTheStorageFolderIsRefused)
{
    // A real picture is placed in the home folder, so an empty address cannot be put down to a
    // missing file.
    QFile secret(QDir(beforePath()).filePath("secret.png"));
    ASSERT_TRUE(QImage(8, 8, QImage::Format_RGB32).save(secret.fileName(), "PNG"));
    // The link `home` inside the storage folder points to the home folder, which makes
    // "home/secret.png" reach the picture without any "..".
    ASSERT_TRUE(QFile::link(beforePath(), m_before->storage.path() + "/home"));
    // Storage lies two levels below the home folder, so "../../secret.png" names the picture. The
    // second entry enters celebsdb first and needs one more step up. The last two try an absolute
    // path and backslashes.
    const std::vector<QString> escaping{
        "../../secret.png", "celebsdb/../../../secret.png", "./../../secret.png",
        secret.fileName(),  "..\\..\\secret.png",
    };
    for (const QString& entry : escaping) {
        storeDirectly({{.url = entry}});
        const auto celebrity = m_before->manager.celebrities().front();
        EXPECT_EQ(celebrity.imageUrl, "") << entry.toStdString();
        EXPECT_EQ(celebrity.imgs[0].url, "") << entry.toStdString();
    }

    // A link out of the folder reads as an address below it, which no fetch serves.
    storeDirectly({{.url = "home/secret.png"}});
    const QString throughLink = *m_before->manager.celebrities().front().imageUrl;
    EXPECT_EQ(throughLink, addressIn(*m_before, "home/secret.png"));
    // The path has no step upwards, so reading lets it through and the picture cache is what
    // declines to load it.
    EXPECT_FALSE(m_before->loads(throughLink));
}

} // namespace
} // namespace CelebritiesManagerTests
