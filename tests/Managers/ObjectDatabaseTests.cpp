/*
 * Exercises object storage against real SQLite files in temporary folders, from adding, updating
 * and deleting objects up to what happens when an old, damaged, newer or unwritable file is
 * opened. A typical test lets a helper write a file, alters its bytes, its version or the disk
 * behind it, then opens it again and compares the rows, the files left in the folder, the log
 * lines and the alerts. The fake platform's log and the pending storage alerts are shared by the
 * whole process, so tests that count them clear them after the setup and just before the step
 * under test. Inner scopes matter too: they close a database before its file is read or damaged as
 * plain bytes.
 */
#include "Fakes/FakePlatform.h"
#include "Managers/ObjectDatabase.h"
#include "Managers/RealmManager.h"
#include "Platform/Foundation/StorageAlerts.h"
#include "Platform/Sqlite/SqliteDatabase.h"
#include "Support/FailingDisk.h"
#include "Support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ObjectDatabaseTests {
namespace {

// Leaves rowId unset, because the row id is assigned when the object is stored. For "boy" the
// three paths are /docs/boy.jpg, /docs/boy.mp4 and /docs/boyW.mp4.
BabyMediaPaths mediaNamed(const QString& name)
{
    return {.picturePath = "/docs/" + name + ".jpg",
            .videoPath = "/docs/" + name + ".mp4",
            .videoWatermarkedPath = "/docs/" + name + "W.mp4"};
}

// Mixes filled and absent fields on purpose, so that a round trip has to keep nulls as well as
// values. Every call returns the same uid, so a test that stores two of these babies changes one
// uid first.
GeneratedBaby babyWithFourVariants()
{
    GeneratedBaby baby{.uid = "abc",
                       .firstParent = "QUJD",
                       .secondParent = "REVG",
                       .firstParentDescription = "curly hair",
                       .secondParentDescription = std::nullopt};
    baby.boy = mediaNamed("boy");
    baby.girl = mediaNamed("girl");
    // Only the picture path is set here; both video paths stay null and must still be null when
    // read back.
    baby.boyandfamily = BabyMediaPaths{.picturePath = "/docs/bf.jpg"};
    baby.girlandfamily = mediaNamed("girlandfamily");
    // The chosen gender is girl and not boy, because an unreadable gender also reads as boy and
    // would hide a lost value.
    baby.setGender(Gender::girl);
    return baby;
}

// Builds one unsaved catalogue with the celebrities in the order given. Each gets two pictures
// whose index fields run 2 then 1, against their place in the list, so a read that sorted by index
// instead of by stored position would fail the equality checks.
CelebritiesDatabase catalogueOf(std::initializer_list<QString> names)
{
    CelebritiesDatabase catalogue;
    for (const QString& name : names) {
        catalogue.celebrities.push_back(
            {.name = name,
             .imageUrl = "https://pictures.test/" + name + ".jpg",
             .license = "",
             .imgs = {{.index = 2, .url = "https://pictures.test/" + name + ".jpg", .aestheticScore = 0.5},
                      {.index = 1, .url = "https://pictures.test/" + name + "2.jpg", .license = "Author: a; b"}}});
    }
    return catalogue;
}

// Gives each test its own empty folder. Databases opened in a test body are destroyed before the
// fixture, so the folder is removed only after they are closed.
class ObjectDatabaseTest : public testing::Test {
protected:
    QString path() const { return QDir(m_folder.path()).filePath("default.realm"); }
    // Each call opens the same file anew, so a test can write through one object and read through
    // another to prove that the data reached the file and not just the first object's memory.
    ObjectDatabase open() const { return std::move(*ObjectDatabase::open({path(), RealmManager::schemaVersion})); }

    QTemporaryDir m_folder;
};

TEST_F(ObjectDatabaseTest, StoresABabyWithItsFourVariantsAndReadsItBack)
{
    ObjectDatabase database = open();
    GeneratedBaby baby = babyWithFourVariants();
    // The transaction parameter is auto because the test needs only its methods, not its type. The
    // baby is captured by reference, since add writes the new row ids back into it and into its
    // media.
    ASSERT_TRUE(database.write([&](auto& transaction) { transaction.add(baby); }));
    ASSERT_TRUE(baby.rowId);
    ASSERT_TRUE(baby.girl->rowId);

    ObjectDatabase reopened = open();
    const auto babies = reopened.generatedBabies();
    ASSERT_EQ(babies.size(), 1U);
    // Whole-object equality covers the row ids that add filled in, the absent second description
    // and the variant that has only a picture.
    EXPECT_EQ(babies[0], baby);
    EXPECT_EQ(babies[0].gender(), Gender::girl);
    EXPECT_EQ(reopened.schemaVersion(), RealmManager::schemaVersion);

    // The listing leaves the parents' pictures out; they are read one baby at a time.
    GeneratedBaby withoutPictures = baby;
    // The expected value is the stored baby with both picture texts emptied; its media and
    // descriptions must still be there.
    withoutPictures.firstParent.clear();
    withoutPictures.secondParent.clear();
    EXPECT_EQ(reopened.readBabiesWithoutParentPictures(), std::vector{withoutPictures});
    // A listing reads neither the pictures nor the stored media: it finds the media again from the names.
    GeneratedBaby listed = withoutPictures;
    for (const Gender variant : allCases<Gender>()) {
        listed.media(variant).reset();
    }
    // Here the media of each gender are expected to be unset as well, which is the difference from
    // readBabiesWithoutParentPictures above.
    EXPECT_EQ(reopened.generatedBabiesForListing(), std::vector{listed});
    const auto pictures = reopened.parentPictures("abc");
    ASSERT_TRUE(pictures);
    EXPECT_EQ(pictures->firstParent, "QUJD");
    EXPECT_EQ(pictures->secondParent, "REVG");
    EXPECT_FALSE(reopened.parentPictures("missing"));

    // One baby, found by its row or its uid, with its pictures.
    EXPECT_EQ(reopened.generatedBaby(*baby.rowId), baby);
    EXPECT_EQ(reopened.generatedBaby(QString("abc")), baby);
    // The file holds a single baby, so the next row id is certain to be absent; the lookup must
    // then give an empty result rather than a default baby.
    EXPECT_FALSE(reopened.generatedBaby(*baby.rowId + 1));
    EXPECT_FALSE(reopened.generatedBaby(QString("missing")));
}

TEST_F(ObjectDatabaseTest, UpdateFillsEmptyVariantsAndDropsReplacedMedia)
{
    ObjectDatabase database = open();
    GeneratedBaby baby{.uid = "abc"};
    baby.boy = mediaNamed("boy");
    ASSERT_TRUE(database.write([&](auto& transaction) { transaction.add(baby); }));

    baby.girl = mediaNamed("girl");
    // Clears one field inside media that is already stored, while girl is new and boy keeps its
    // row. One update therefore has to write a null, insert a media row and change a text.
    baby.boy->videoPath.reset();
    baby.secondParent = "R0hJ";
    ASSERT_TRUE(database.write([&](auto& transaction) { transaction.update(baby); }));
    EXPECT_EQ(database.generatedBabies(), std::vector{baby});

    baby.boy.reset();
    ASSERT_TRUE(database.write([&](auto& transaction) { transaction.update(baby); }));
    EXPECT_EQ(database.generatedBabies(), std::vector{baby});
    // Counts rows directly, since an orphaned media row would not show up in the babies read back.
    // Boy and girl make two rows after the first update; resetting boy must bring that down to
    // one.
    int mediaRows = 0;
    auto sqlite = SqliteDatabase::open(path());
    ASSERT_TRUE(sqlite->query("SELECT count(*) FROM BabyMediaPaths", {},
                              [&](const SqliteStatement& row) { mediaRows = static_cast<int>(row.integer(0)); }));
    EXPECT_EQ(mediaRows, 1) << "the dropped boy media is deleted";
}

TEST_F(ObjectDatabaseTest, ABabyWithAnOversizedParentTextIsSkippedLikeAnUnreadableRow)
{
    ObjectDatabase database = open();
    GeneratedBaby kept = babyWithFourVariants();
    GeneratedBaby oversized = babyWithFourVariants();
    oversized.uid = "huge";
    // The text has 1,048,577 ASCII characters, one more than 1024 * 1024, so it sits just over the
    // size that is still read. Writing it succeeds; the refusal happens on reading.
    oversized.secondParent = QString(1024 * 1024 + 1, 'A');
    ASSERT_TRUE(database.write([&](auto& transaction) {
        transaction.add(kept);
        transaction.add(oversized);
    }));
    // Drops what was logged during the setup so that the counts below start from zero.
    FakePlatform::shared().logLibrary->clear();

    const auto babies = database.generatedBabies();

    ASSERT_EQ(babies.size(), 1U);
    EXPECT_EQ(babies[0].uid, "abc");
    // One skipped baby gives one log line, and the intact baby stored in the same transaction is
    // still returned.
    EXPECT_EQ(FakePlatform::shared().logLibrary->lines().size(), 1U);

    // The listing without pictures cannot see the size: the baby is listed, and its pictures are refused.
    EXPECT_EQ(database.readBabiesWithoutParentPictures()->size(), 2U);
    EXPECT_EQ(database.generatedBabiesForListing().size(), 2U);
    EXPECT_FALSE(database.parentPictures("huge"));
    EXPECT_TRUE(database.parentPictures("abc"));
    // The total is two: one line from generatedBabies and one from parentPictures("huge"). The two
    // listings and the successful read of "abc" add none.
    EXPECT_EQ(FakePlatform::shared().logLibrary->lines().size(), 2U);
}

TEST_F(ObjectDatabaseTest, ListsParentsInInsertionOrderKeepingEqualOnes)
{
    ObjectDatabase database = open();
    // The first two entries are equal in every field, so any merging of duplicates would shorten
    // the list. The third has an empty description where the others have none, which checks that
    // an empty text does not come back as null.
    std::vector<SelectedParent> parents{
        {.picture = "jpeg", .parentSectionValue = "top", .parentTypeValue = "celebrity"},
        {.picture = "jpeg", .parentSectionValue = "top", .parentTypeValue = "celebrity"},
        {.picture = {},
         .imgDescription = "",
         .license = "Author: x; y",
         .parentSectionValue = {},
         .parentTypeValue = "importedPicture"},
    };
    // Each parent is stored in a write of its own, and the loop takes references so that the row
    // ids set by add end up in the vector used for the comparison.
    for (auto& parent : parents) {
        ASSERT_TRUE(database.write([&](auto& transaction) { transaction.add(parent); }));
    }
    EXPECT_EQ(database.selectedParents(), parents);
}

TEST_F(ObjectDatabaseTest, ReplacingTheCatalogueKeepsOrderAndAFailedWriteStoresNothing)
{
    ObjectDatabase database = open();
    CelebritiesDatabase first = catalogueOf({"Ada", "Bea"});
    ASSERT_TRUE(database.write([&](auto& transaction) { transaction.add(first); }));
    CelebritiesDatabase second = catalogueOf({"Cid", "Dan", "Eve"});
    // Deleting and adding share one transaction, so a reader finds either the old catalogue or the
    // new one and never an empty store in between.
    ASSERT_TRUE(database.write([&](auto& transaction) {
        transaction.deleteAllCelebritiesDatabases();
        transaction.add(second);
    }));
    EXPECT_EQ(database.celebritiesDatabases(), std::vector{second});

    // GIVEN a trigger that refuses the last picture of the next catalogue
    auto other = SqliteDatabase::open(path());
    // The pattern matches only the second picture of Zed, the last one to be inserted. By then the
    // old catalogue has been deleted and Yan is already written, so the failure comes as late as
    // possible. The text given to RAISE is what the write's error must report.
    ASSERT_TRUE(other->executeScript("CREATE TRIGGER refuse BEFORE INSERT ON Picture WHEN NEW.url LIKE '%Zed2.jpg' "
                                     "BEGIN SELECT RAISE(ABORT, 'refused picture'); END"));
    CelebritiesDatabase third = catalogueOf({"Yan", "Zed"});
    // WHEN the replacement fails midway
    const auto written = database.write([&](auto& transaction) {
        transaction.deleteAllCelebritiesDatabases();
        transaction.add(third);
    });
    // THEN the previous catalogue is whole and the new objects carry no row ids
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().localizedDescription(), "refused picture");
    // Finding the second catalogue unchanged proves that the delete was rolled back together with
    // the inserts.
    EXPECT_EQ(database.celebritiesDatabases(), std::vector{second});
    // Row ids handed out before the failure must be taken back, or a later write could treat these
    // objects as stored rows that do not exist.
    EXPECT_FALSE(third.rowId);
    EXPECT_FALSE(third.celebrities[0].imgs[0].rowId);
}

// The match is exact: "Girl" fails on its capital letter and "boy " on its trailing space. Both
// fall back to boy just as an empty text does, so reading a gender has no error case.
TEST(GeneratedBabyTest, UnknownOrEmptyGenderValueReadsAsBoy)
{
    for (const char* stored : {"", "Girl", "unknown", "boy "}) {
        EXPECT_EQ((GeneratedBaby{.uid = {}, .genderValue = stored}.gender()), Gender::boy) << stored;
    }
    for (const Gender gender : allCases<Gender>()) {
        GeneratedBaby baby;
        baby.setGender(gender);
        EXPECT_EQ(baby.gender(), gender);
    }
}

// Files written by older versions, built column by column from the schema each version had.
struct OldColumn {
    const char* table;
    const char* column;
    int sinceVersion;
};

// Lists only the columns added after the first schema; one that is missing here counts as present
// in every version. License is listed for Celebrity alone, so Picture and SelectedParent have
// theirs from the start.
constexpr OldColumn laterColumns[] = {
    {"GeneratedBaby", "firstParentDescription", 2},
    {"GeneratedBaby", "secondParentDescription", 2},
    {"Celebrity", "imgDescription", 2},
    {"SelectedParent", "imgDescription", 2},
    {"GeneratedBaby", "boyandfamily", 3},
    {"GeneratedBaby", "girlandfamily", 3},
    {"Celebrity", "imageUrl", 4},
    {"Celebrity", "license", 4},
};

// A column is present if either version is recent enough. With version 1 and alsoFrom 2,
// imgDescription (since 2) is present and boyandfamily (since 3) is not. Passing 0 as alsoFrom
// adds nothing, because the lowest sinceVersion in the table is 2.
bool hasColumn(const char* table, const char* column, int version, int alsoFrom)
{
    for (const auto& later : laterColumns) {
        if (QLatin1String(later.table) == QLatin1String(table) &&
            QLatin1String(later.column) == QLatin1String(column)) {
            return later.sinceVersion <= version || later.sinceVersion <= alsoFrom;
        }
    }
    return true;
}

// Writes one baby (boy media, and family media where the file has it), one parent and a one-celebrity
// catalogue. `alsoFrom` adds the columns of a later version, as an in-between build would have written them.
void writeOldFile(const QString& path, int version, int alsoFrom)
{
    // Talks to SQLite directly instead of going through ObjectDatabase, which would create the
    // current schema. The path must not hold a database yet: the tables are created without an
    // existence check, and the links below count on each first row getting id 1.
    auto database = SqliteDatabase::open(path);
    const auto present = [&](const char* table, const char* column) {
        return hasColumn(table, column, version, alsoFrom);
    };
    // Creates a table and inserts its single row from one field list, so the two statements cannot
    // disagree about which columns exist. Fields that the version lacks are dropped together with
    // their values, which keeps names, marks and values the same length.
    const auto createAndInsert = [&](const char* table, std::vector<std::pair<const char*, SqliteValue>> fields) {
        QStringList names;
        QStringList marks;
        std::vector<SqliteValue> values;
        for (auto& [column, value] : fields) {
            if (present(table, column)) {
                // INDEX is an SQL keyword, so this column name has to be quoted in both
                // statements.
                names << (QLatin1String(column) == QLatin1String("index") ? QString("\"index\"") : QString(column));
                marks << "?";
                values.push_back(value);
            }
        }
        ASSERT_TRUE(database->executeScript(
            QString("CREATE TABLE %1 (%2)")
                .arg(table, QStringList(QStringList{"id INTEGER PRIMARY KEY"} + names).join(", "))));
        // A table with no columns besides its id needs DEFAULT VALUES, as SQLite does not accept
        // an empty column list. CelebritiesDatabase takes this path.
        const QString insert =
            names.isEmpty() ? QString("INSERT INTO %1 DEFAULT VALUES").arg(table)
                            : QString("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(", "), marks.join(", "));
        ASSERT_TRUE(database->execute(insert, values));
    };
    createAndInsert("BabyMediaPaths", {{"picturePath", QString("/old/boy.jpg")},
                                       {"videoPath", nullptr},
                                       {"videoWatermarkedPath", QString("/old/boyW.mp4")}});
    // Boy and both family variants point to media row 1, the only one there is. Where the family
    // columns are present they are therefore filled, and a migration that clears them has a
    // visible effect.
    createAndInsert("GeneratedBaby", {{"uid", QString("abc")},
                                      {"createdAt", std::int64_t{1'000'000}},
                                      {"firstParent", QString("QQ==")},
                                      {"secondParent", QString("Qg==")},
                                      {"firstParentDescription", QString("first")},
                                      {"secondParentDescription", QString("second")},
                                      {"boy", std::int64_t{1}},
                                      {"girl", nullptr},
                                      {"boyandfamily", std::int64_t{1}},
                                      {"girlandfamily", std::int64_t{1}},
                                      {"genderValue", QString("boy")}});
    createAndInsert("SelectedParent", {{"picture", QByteArray("jpeg")},
                                       {"imgDescription", QString("parent description")},
                                       {"license", QString("Author: p; q")},
                                       {"parentSectionValue", QString("top")},
                                       {"parentTypeValue", QString("celebrity")}});
    createAndInsert("Picture", {{"index", std::int64_t{7}},
                                {"url", QString("https://pictures.test/a.jpg")},
                                {"license", QString("")},
                                {"aestheticScore", 0.9}});
    createAndInsert("Celebrity", {{"name", QString("Ada")},
                                  {"imgDescription", QString("celebrity description")},
                                  {"imageUrl", QString("https://pictures.test/a.jpg")},
                                  {"license", QString("lic")}});
    // The two link tables below join the rows by owner, position and target. Position is 0 for
    // each while the picture's own index is 7, so the two numbers cannot be confused unnoticed.
    createAndInsert("CelebritiesDatabase", {});
    createAndInsert("Celebrity_imgs",
                    {{"owner", std::int64_t{1}}, {"position", std::int64_t{0}}, {"picture", std::int64_t{1}}});
    createAndInsert("CelebritiesDatabase_celebrities",
                    {{"owner", std::int64_t{1}}, {"position", std::int64_t{0}}, {"celebrity", std::int64_t{1}}});
    ASSERT_TRUE(database->executeScript(QString("PRAGMA user_version = %1").arg(version)));
}

// One starting file and what should survive its migration. The three flags follow the columns
// added in versions 2, 3 and 4; everything else in the file must be kept in every case.
struct MigrationCase {
    int version;
    int alsoFrom; // a later version whose columns the file already has; 0 for none
    bool descriptionsKept;
    bool familyKept;
    bool imageUrlAndLicenseKept;
};

class MigrationTest : public testing::TestWithParam<MigrationCase> {};

TEST_P(MigrationTest, NullsWhatTheBranchOfTheOldVersionNamesAndKeepsTheRest)
{
    const MigrationCase& scenario = GetParam();
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("default.realm");
    writeOldFile(path, scenario.version, scenario.alsoFrom);

    // Opening with the current schema version runs the migration, so all the checks below look at
    // its result.
    auto database = ObjectDatabase::open({path, RealmManager::schemaVersion});
    ASSERT_TRUE(database) << database.error().localizedDescription().toStdString();
    EXPECT_EQ(database->schemaVersion(), RealmManager::schemaVersion);

    const auto babies = database->generatedBabies();
    ASSERT_EQ(babies.size(), 1U);
    const GeneratedBaby& baby = babies[0];
    EXPECT_EQ(baby.uid, "abc");
    // The stored integer counts microseconds since the epoch, so this is one second after it.
    EXPECT_EQ(baby.createdAt.time_since_epoch().count(), 1'000'000);
    EXPECT_EQ(baby.firstParent, "QQ==");
    EXPECT_EQ(baby.secondParent, "Qg==");
    ASSERT_TRUE(baby.boy);
    EXPECT_EQ(baby.boy->picturePath, "/old/boy.jpg");
    EXPECT_EQ(baby.boy->videoWatermarkedPath, "/old/boyW.mp4");
    // Girl was stored as null, and migrating must not invent media for it.
    EXPECT_FALSE(baby.girl);
    EXPECT_EQ(baby.firstParentDescription.has_value(), scenario.descriptionsKept);
    EXPECT_EQ(baby.secondParentDescription.has_value(), scenario.descriptionsKept);
    EXPECT_EQ(baby.boyandfamily.has_value(), scenario.familyKept);
    EXPECT_EQ(baby.girlandfamily.has_value(), scenario.familyKept);

    const auto parents = database->selectedParents();
    ASSERT_EQ(parents.size(), 1U);
    EXPECT_EQ(parents[0].picture, "jpeg");
    EXPECT_EQ(parents[0].license, "Author: p; q");
    EXPECT_EQ(parents[0].imgDescription.has_value(), scenario.descriptionsKept);

    const auto catalogues = database->celebritiesDatabases();
    ASSERT_EQ(catalogues.size(), 1U);
    ASSERT_EQ(catalogues[0].celebrities.size(), 1U);
    const Celebrity& celebrity = catalogues[0].celebrities[0];
    EXPECT_EQ(celebrity.name, "Ada");
    EXPECT_EQ(celebrity.imgDescription.has_value(), scenario.descriptionsKept);
    EXPECT_EQ(celebrity.imageUrl.has_value(), scenario.imageUrlAndLicenseKept);
    EXPECT_EQ(celebrity.license.has_value(), scenario.imageUrlAndLicenseKept);
    ASSERT_EQ(celebrity.imgs.size(), 1U);
    // The row id is copied from the value that was read, which leaves it out of the comparison;
    // only the picture's contents are checked.
    EXPECT_EQ(celebrity.imgs[0], (Picture{celebrity.imgs[0].rowId, 7, "https://pictures.test/a.jpg", "", 0.9}));
}

INSTANTIATE_TEST_SUITE_P(OldVersions, MigrationTest,
                         testing::Values(
                             // Properties the file lacks start null.
                             MigrationCase{0, 0, false, false, false}, MigrationCase{1, 0, false, false, false},
                             MigrationCase{2, 0, true, false, false}, MigrationCase{3, 0, true, true, false},
                             MigrationCase{4, 0, true, true, true}, MigrationCase{5, 0, true, true, true},
                             // Each branch nulls its own properties even where the file has them, and
                             // does not run the branches of other versions.
                             MigrationCase{1, 2, false, false, false}, MigrationCase{2, 3, true, false, false},
                             MigrationCase{3, 4, true, true, false}),
                         [](const auto& testInfo) {
                             // Test names must be unique and may hold only letters, digits and
                             // underscores. The case {2, 3, ...} becomes
                             // version2_withColumnsOfVersion3, which sets it apart from the plain
                             // version2.
                             const MigrationCase& row = testInfo.param;
                             return "version" + std::to_string(row.version) +
                                    (row.alsoFrom ? "_withColumnsOfVersion" + std::to_string(row.alsoFrom)
                                                  : std::string());
                         });

// Reads the main database file only, not a write-ahead log beside it. A file that cannot be opened
// gives an empty array.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Overwrites the final 4096 bytes, one page at SQLite's default page size, with 0xff, which is no
// valid page type. The file must be at least that long, its database closed, and its contents
// already moved from the write-ahead log into the main file, or the damage might not be seen.
void overwriteLastPage(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(file.size() - 4096);
    file.write(QByteArray(4096, '\xff'));
}

// Babies as version 5 wrote them, the parents' pictures inline: 520-pixel photos as base64 JPEG, with
// every other field set, and a baby whose record names no media at all.
std::vector<GeneratedBaby> storeVersionFiveBabies(const QString& path)
{
    // Needs a file that writeOldFile has already created at version 3 or later, since the insert
    // names the family columns. The returned babies carry the real row ids, so comparing them
    // after a migration also proves that the ids were kept.
    std::vector<GeneratedBaby> babies;
    auto database = SqliteDatabase::open(path);
    // A missing fixture gives an empty text instead of a failure here; the size check in the
    // version-six migration test catches that.
    const auto photo = [](const char* name) {
        QFile file(TestPaths::fixture(QString("faces/") + name));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().toBase64()) : QString();
    };
    // The indexes below rotate through these three photos so that a baby's two parents differ.
    // Baby 4 gets photos[1] and photos[2], so swapped parents or pictures given to the wrong baby
    // would show.
    const std::array photos{photo("astronaut.jpg"), photo("grace_hopper.jpg"), photo("chelsea.jpg")};
    for (int index = 0; index < 6; ++index) {
        GeneratedBaby baby{.uid = QString("baby%1").arg(index),
                           .createdAt = Date(std::chrono::microseconds(1'000'000 + index)),
                           .firstParent = photos[index % 3],
                           .secondParent = photos[(index + 1) % 3],
                           .firstParentDescription = index % 2 ? std::optional<QString>("curly hair") : std::nullopt,
                           .secondParentDescription = QString("freckles %1").arg(index)};
        baby.setGender(index % 2 ? Gender::girl : Gender::boyandfamily);
        std::optional<std::int64_t> media;
        if (index != 5) {
            // EXPECT is used instead of ASSERT because this function returns a value, and a
            // failing ASSERT can only return from a void function.
            EXPECT_TRUE(database->execute("INSERT INTO BabyMediaPaths (picturePath, videoPath, videoWatermarkedPath) "
                                          "VALUES (?, ?, NULL)",
                                          {QString("/old/%1.jpg").arg(index), QString("/old/%1.mp4").arg(index)}));
            // Must be read before the baby is inserted, as that insert replaces the last row id
            // with the baby's own.
            media = database->lastInsertRowId();
            baby.girl = BabyMediaPaths{.rowId = media,
                                       .picturePath = QString("/old/%1.jpg").arg(index),
                                       .videoPath = QString("/old/%1.mp4").arg(index)};
        }
        EXPECT_TRUE(database->execute(
            "INSERT INTO GeneratedBaby (uid, createdAt, firstParent, secondParent, firstParentDescription, "
            "secondParentDescription, boy, girl, boyandfamily, girlandfamily, genderValue) "
            "VALUES (?, ?, ?, ?, ?, ?, NULL, ?, NULL, NULL, ?)",
            {baby.uid, std::int64_t{1'000'000 + index}, baby.firstParent, baby.secondParent,
             sqliteValue(baby.firstParentDescription), sqliteValue(baby.secondParentDescription),
             media ? SqliteValue(*media) : SqliteValue(nullptr), baby.genderValue}));
        baby.rowId = database->lastInsertRowId();
        babies.push_back(baby);
    }
    return babies;
}

// Opens a connection of its own, so it reports the columns in the file and not what an open
// manager remembers.
QStringList columnsOf(const QString& path, const QString& table)
{
    return *SqliteDatabase::open(path)->columnNames(table);
}

TEST(RealmManagerTest, AVersionFiveFileKeepsEveryBabyWithItsParentsPicturesOutOfItsRow)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("default.realm");
    writeOldFile(path, 5, 0);
    auto expected = storeVersionFiveBabies(path);
    // Guards the test itself: it fails if the fixtures were not found, and makes sure the pictures
    // are far larger than the rest of a row.
    ASSERT_GT(expected.front().firstParent.size(), 10'000);

    RealmManager manager(path);

    EXPECT_EQ(manager.realm().schemaVersion(), RealmManager::schemaVersion);
    auto babies = manager.realm().generatedBabies();
    // Six babies from the helper plus the one from writeOldFile make seven.
    ASSERT_EQ(babies.size(), expected.size() + 1);
    babies.erase(babies.begin()); // the baby of writeOldFile, checked by the migration cases
    EXPECT_EQ(babies, expected);
    EXPECT_EQ(manager.realm().parentPictures("baby4")->secondParent, expected[4].secondParent);
    EXPECT_FALSE(columnsOf(path, "GeneratedBaby").contains("firstParent"));
    EXPECT_FALSE(columnsOf(path, "GeneratedBaby").contains("secondParent"));
    // A migration is an ordinary open, so it must not go through the recovery that sets a damaged
    // file aside.
    EXPECT_FALSE(QFile::exists(path + ".corrupt"));
    // The baby rows are small again: the listing reads none of the pictures' pages.
    std::int64_t largestRow = 0;
    // The longest pair is a uid such as "baby5" with "freckles 5", 5 + 10 = 15 characters.
    ASSERT_TRUE(SqliteDatabase::open(path)->query(
        "SELECT max(length(uid) + length(coalesce(secondParentDescription, ''))) FROM GeneratedBaby", {},
        [&](const SqliteStatement& row) { largestRow = row.integer(0); }));
    EXPECT_LT(largestRow, 100);
}

TEST(RealmManagerTest, AVersionFiveFileThatCannotBeMigratedNowIsReadAsItIs)
{
    for (const DiskFaultCase& row : diskFaultCases) {
        // Faults under which the stored rows cannot be read at all are skipped, since there would
        // be nothing to compare.
        if (!row.readsStored) {
            continue;
        }
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath("default.realm");
        writeOldFile(path, 5, 0);
        const auto expected = storeVersionFiveBabies(path);
        const QByteArray before = contentsOf(path);
        // Clears what the setup or the previous fault left behind, so that the alert taken at the
        // end comes from this round.
        FakePlatform::shared().clear();
        (void)StorageAlerts::take();
        {
            // Declared before the manager, so the fault is active while the manager opens the file
            // and until it has closed. The scope then ends the fault before the file's bytes are
            // read again.
            const FailingDisk disk(row.fault);
            RealmManager manager(path);
            const auto babies = manager.realm().generatedBabies();
            ASSERT_EQ(babies.size(), expected.size() + 1);
            // The last baby is the one without media, and its pictures still have to be found in
            // the old inline columns.
            EXPECT_EQ(babies.back(), expected.back());
            EXPECT_EQ(manager.realm().generatedBabiesForListing().size(), expected.size() + 1);
            EXPECT_EQ(manager.realm().parentPictures("baby2")->firstParent, expected[2].firstParent);
        }
        EXPECT_EQ(contentsOf(path), before) << "nothing is written";
        EXPECT_EQ(StorageAlerts::take(), std::vector{StorageAlert::cannotSave});
    }
}

TEST(RealmManagerTest, ADamagedVersionFiveFileKeepsTheParentsPicturesOfTheBabiesThatStillRead)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("default.realm");
    writeOldFile(path, 5, 0);
    const auto expected = storeVersionFiveBabies(path);
    {
        // A catalogue that fills the pages at the end of the file, one of which is then overwritten.
        auto database = SqliteDatabase::open(path);
        for (int index = 0; index < 300; ++index) {
            ASSERT_TRUE(database->execute("INSERT INTO Celebrity (name) VALUES (?)",
                                          {QString("celebrity %1").arg(index).repeated(8)}));
        }
        // Moves all pages into the main file and empties the write-ahead log, so that no good copy
        // of the overwritten page remains there.
        ASSERT_TRUE(database->executeScript("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    overwriteLastPage(path);
    FakePlatform::shared().clear();

    RealmManager manager(path);

    EXPECT_TRUE(QFile::exists(path + ".corrupt"));
    EXPECT_EQ(manager.realm().schemaVersion(), RealmManager::schemaVersion);
    auto babies = manager.realm().generatedBabies();
    // The damage hits catalogue pages, which were written last, so all seven babies must survive
    // both the recovery and the move to the new schema.
    ASSERT_EQ(babies.size(), expected.size() + 1);
    babies.erase(babies.begin());
    EXPECT_EQ(babies, expected);
}

TEST(RealmManagerTest, FreshFileIsCreatedAtVersionSixInWalModeWithItsLinkIndexes)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("default.realm");
    RealmManager manager(path);
    // The version is a literal here, unlike in the other tests, so raising the schema version
    // means revisiting this test and its lists of indexes and columns.
    EXPECT_EQ(manager.realm().schemaVersion(), 6);
    EXPECT_TRUE(manager.realm().generatedBabies().empty());
    // Constructing the manager also makes its file the default configuration for the process.
    EXPECT_EQ(ObjectDatabase::defaultConfiguration().filePath, path);
    QString mode;
    auto sqlite = SqliteDatabase::open(path);
    // WAL mode is recorded in the file itself, so a second connection can confirm it.
    ASSERT_TRUE(sqlite->query("PRAGMA journal_mode", {}, [&](const SqliteStatement& row) { mode = row.text(0); }));
    EXPECT_EQ(mode, "wal");
    QStringList indexes;
    // Leaves out the indexes SQLite creates for itself, and sorts by name so that the comparison
    // does not depend on creation order.
    ASSERT_TRUE(sqlite->query("SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%' "
                              "ORDER BY name",
                              {}, [&](const SqliteStatement& row) { indexes << row.text(0); }));
    EXPECT_EQ(indexes,
              (QStringList{"CelebritiesDatabase_celebrities_celebrity", "CelebritiesDatabase_celebrities_position",
                           "Celebrity_imgs_picture", "Celebrity_imgs_position", "GeneratedBabyParents_baby"}));
    EXPECT_EQ(columnsOf(path, "GeneratedBabyParents"), (QStringList{"id", "baby", "firstParent", "secondParent"}));
}

// A named way to spoil a file. The function is given the path once the manager that wrote the file
// is gone.
struct DamagedFileCase {
    const char* name;
    std::function<void(const QString& path)> damage;
};

class RealmManagerDamageTest : public testing::TestWithParam<DamagedFileCase> {};

TEST_P(RealmManagerDamageTest, MovesAnUnopenableFileAsideAndStartsEmpty)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("default.realm");
    {
        RealmManager first(path);
        // A picture of 200,000 bytes spreads over many pages, so cutting the file in half is sure
        // to remove stored data.
        SelectedParent parent{
            .picture = QByteArray(200'000, 'x'), .parentSectionValue = {}, .parentTypeValue = "celebrity"};
        ASSERT_TRUE(first.realm().write([&](auto& transaction) { transaction.add(parent); }));
    }
    GetParam().damage(path);
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // Taken after the damage, because the file set aside must match the damaged bytes and not the
    // sound ones.
    const QByteArray damagedBytes = original.readAll();
    original.close();
    FakePlatform::shared().clear();

    RealmManager manager(path);

    EXPECT_EQ(manager.realm().schemaVersion(), RealmManager::schemaVersion);
    EXPECT_TRUE(manager.realm().selectedParents().empty());
    SelectedParent parent{.picture = {}, .parentSectionValue = {}, .parentTypeValue = "importedPicture"};
    // An empty list alone could also come from a database that cannot store anything, so a write
    // has to succeed too.
    EXPECT_TRUE(manager.realm().write([&](auto& transaction) { transaction.add(parent); }));
    QFile aside(path + ".corrupt");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), damagedBytes) << "nothing of the damaged file is lost";
    const auto lines = FakePlatform::shared().logLibrary->lines();
    ASSERT_FALSE(lines.empty());
    // Only the first line is checked, which leaves room for more. The damage is logged as an
    // error, yet nothing goes to the crash reporter, because the app carries on.
    EXPECT_EQ(lines[0].level, LogLevel::error);
    EXPECT_EQ(lines[0].location.function, "init()");
    EXPECT_TRUE(FakePlatform::shared().crashReporter->records().empty());
}

// The first 100 bytes are SQLite's file header, so the file no longer looks like a database at
// all. ReadWrite keeps the remaining bytes in place.
void overwriteStart(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.write(QByteArray(100, 'z'));
}

// The header stays intact but describes more pages than the file still has, so this damage is not
// visible from the header alone.
void truncateToHalf(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.resize(file.size() / 2));
}

INSTANTIATE_TEST_SUITE_P(DamagedFiles, RealmManagerDamageTest,
                         testing::Values(DamagedFileCase{"overwritten", overwriteStart},
                                         DamagedFileCase{"truncated", truncateToHalf}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Two babies, then a catalogue large enough to fill the pages at the end of the file.
void storeBabiesThenACatalogue(const QString& path)
{
    // The manager lives until the function returns, so callers get a closed file that they may
    // alter. The babies are added before the 300 celebrities to keep them off the last pages,
    // which the damage tests overwrite.
    RealmManager first(path);
    GeneratedBaby one = babyWithFourVariants();
    GeneratedBaby two = babyWithFourVariants();
    two.uid = "def";
    CelebritiesDatabase catalogue;
    for (int index = 0; index < 300; ++index) {
        catalogue.celebrities.push_back({.name = QString("celebrity %1").arg(index), .imgs = {}});
    }
    ASSERT_TRUE(first.realm().write([&](auto& transaction) {
        transaction.add(one);
        transaction.add(two);
        transaction.add(catalogue);
    }));
}

TEST(RealmManagerTest, ADamagedPageIsMovedAsideAndTheRowsThatStillReadAreKept)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("default.realm");
    storeBabiesThenACatalogue(path);
    overwriteLastPage(path);
    FakePlatform::shared().clear();

    RealmManager manager(path);

    EXPECT_TRUE(QFile::exists(path + ".corrupt"));
    const auto babies = manager.realm().generatedBabies();
    ASSERT_EQ(babies.size(), 2U);
    GeneratedBaby expected = babyWithFourVariants();
    EXPECT_EQ(babies[0].uid, "abc");
    EXPECT_EQ(babies[1].uid, "def");
    // Compares a path and not the whole baby, because the expected one was never stored and has no
    // row ids.
    EXPECT_EQ(babies[0].girlandfamily->videoWatermarkedPath, expected.girlandfamily->videoWatermarkedPath);
    EXPECT_EQ(babies[0].gender(), Gender::girl);
    const auto lines = FakePlatform::shared().logLibrary->lines();
    // A partial recovery is reported in exactly one line, whose text tells it apart from starting
    // empty.
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_TRUE(lines[0].message.contains("rows that still read")) << lines[0].message.toStdString();
    GeneratedBaby third = babyWithFourVariants();
    EXPECT_TRUE(manager.realm().write([&](auto& transaction) { transaction.add(third); }));
}

TEST(RealmManagerTest, ATableWithoutOneOfItsColumnsIsRebuiltKeepingWhatReads)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("default.realm");
    storeBabiesThenACatalogue(path);
    {
        auto database = SqliteDatabase::open(path);
        // The version stamp stays current, so no migration would run; the missing column has to be
        // noticed from the table itself.
        ASSERT_TRUE(database->executeScript("ALTER TABLE GeneratedBaby DROP COLUMN genderValue"));
    }
    FakePlatform::shared().clear();

    RealmManager manager(path);

    EXPECT_TRUE(QFile::exists(path + ".corrupt"));
    const auto babies = manager.realm().generatedBabies();
    ASSERT_EQ(babies.size(), 2U) << "the babies keep every column the file still has";
    EXPECT_EQ(babies[1].uid, "def");
    // Both babies were stored as girl. That value is lost with the column, and the fallback for an
    // empty text applies.
    EXPECT_EQ(babies[1].gender(), Gender::boy) << "an empty gender reads as a boy";
    ASSERT_EQ(manager.realm().celebritiesDatabases().size(), 1U);
    // Only GeneratedBaby was altered, so the rebuild must carry over the whole catalogue.
    EXPECT_EQ(manager.realm().celebritiesDatabases()[0].celebrities.size(), 300U);
    const auto lines = FakePlatform::shared().logLibrary->lines();
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_TRUE(lines[0].message.contains("no column genderValue")) << lines[0].message.toStdString();
}

TEST(RealmManagerTest, ANewerFileIsLeftUntouchedAndThisRunLivesInMemory)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("default.realm");
    storeBabiesThenACatalogue(path);
    {
        auto database = SqliteDatabase::open(path);
        // One above the current version stands for a file from a later schema, although its tables
        // are in fact unchanged.
        ASSERT_TRUE(database->executeScript(QString("PRAGMA user_version = %1").arg(RealmManager::schemaVersion + 1)));
    }
    const QByteArray before = contentsOf(path);
    FakePlatform::shared().clear();
    (void)StorageAlerts::take();
    {
        RealmManager manager(path);
        // The two babies in the file are not shown, even though they could be read here.
        EXPECT_TRUE(manager.realm().generatedBabies().empty());
        GeneratedBaby baby = babyWithFourVariants();
        EXPECT_TRUE(manager.realm().write([&](auto& transaction) { transaction.add(baby); }));
        EXPECT_EQ(manager.realm().generatedBabies().size(), 1U) << "this run's objects live in memory";
    }
    EXPECT_EQ(contentsOf(path), before) << "the newer file is never written";
    // The wildcard also catches names with something after ".corrupt", not just the exact suffix.
    EXPECT_TRUE(QDir(folder.path()).entryList({"*.corrupt*"}).isEmpty()) << "nothing is moved aside";
    EXPECT_EQ(StorageAlerts::take(), std::vector{StorageAlert::newerHistory});
    EXPECT_EQ(FakePlatform::shared().logLibrary->lines().size(), 1U);
}

class RealmManagerDiskFaultTest : public testing::TestWithParam<DiskFaultCase> {};

// GIVEN a sound file, WHEN the disk refuses writes or opens, THEN nothing is moved aside or lost, the app
// goes on with what it can read, and a write that fails says so.
TEST_P(RealmManagerDiskFaultTest, LeavesTheFileInPlaceAndLosesNothing)
{
    const DiskFaultCase& row = GetParam();
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("default.realm");
    storeBabiesThenACatalogue(path);
    const QByteArray before = contentsOf(path);
    FakePlatform::shared().clear();
    (void)StorageAlerts::take();
    {
        const FailingDisk disk(row.fault);
        RealmManager manager(path);
        // Depending on the fault, the manager either reads both stored babies or starts with none.
        EXPECT_EQ(manager.realm().generatedBabies().size(), row.readsStored ? 2U : 0U);
        GeneratedBaby baby = babyWithFourVariants();
        // Whether this write succeeds depends on the fault. Even where it does, the baby must not
        // reach the file, as the byte comparison and the final count of two confirm.
        EXPECT_EQ(manager.realm().write([&](auto& transaction) { transaction.add(baby); }).has_value(), row.writes);
    }
    EXPECT_TRUE(QDir(folder.path()).entryList({"*.corrupt*"}).isEmpty()) << "nothing is moved aside";
    EXPECT_EQ(contentsOf(path), before) << "nothing is written";
    // Compares two truth values, so a fault that should stay silent fails the test if it raises
    // the alert; the log line below follows the same flag.
    EXPECT_EQ(StorageAlerts::take() == std::vector{StorageAlert::cannotSave}, row.reportedAtOpen);
    EXPECT_EQ(FakePlatform::shared().logLibrary->lines().size(), row.reportedAtOpen ? 1U : 0U);
    // Opened after the fault has ended, to show that the file is still sound and complete.
    RealmManager after(path);
    EXPECT_EQ(after.realm().generatedBabies().size(), 2U);
}

// Uses the same table of faults as the version-five test, so a fault added there is covered by
// both.
INSTANTIATE_TEST_SUITE_P(Faults, RealmManagerDiskFaultTest, testing::ValuesIn(diskFaultCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace ObjectDatabaseTests
