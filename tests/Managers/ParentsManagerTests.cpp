/*
 * Exercises storing parents in a database file through ParentsManager and listing them back as
 * celebrities or as everything else. Each test gets its own temporary folder, opens a database in
 * it and builds the manager on top. Stored parents go through that one connection, and the failure
 * test opens a second connection to the same file to make an insert fail. Logs and crash records
 * land in the shared FakePlatform, which is emptied before each test so they can be counted.
 */
#include "Fakes/FakePlatform.h"
#include "Managers/ParentsManager.h"
#include "Platform/Sqlite/SqliteDatabase.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ParentsManagerTests {
namespace {

SelectedParent parentOfKind(const QString& kind, const QByteArray& picture = "jpeg")
{
    return {.picture = picture, .parentSectionValue = "top", .parentTypeValue = kind};
}

std::vector<QByteArray> picturesOf(const std::vector<SelectedParent>& parents)
{
    std::vector<QByteArray> pictures;
    for (const auto& parent : parents) {
        pictures.push_back(parent.picture);
    }
    return pictures;
}

class ParentsManagerTest : public testing::Test {
protected:
    void SetUp() override { FakePlatform::shared().clear(); }

    QString path() const { return QDir(m_folder.path()).filePath("default.realm"); }

    // Members are built in the order of declaration: path() needs the folder, the database needs
    // path(), and the manager needs the database. Destruction runs the other way, so the folder
    // goes last. Reordering these breaks both.
    QTemporaryDir m_folder;
    ObjectDatabase m_realm = std::move(*ObjectDatabase::open({path(), 4}));
    ParentsManager m_parents{m_realm, LoggerManager::shared()};
};

TEST_F(ParentsManagerTest, ListsCelebritiesApartFromEveryOtherKindInTheOrderOfStoring)
{
    EXPECT_TRUE(m_parents.storedCelebrityParents().empty());
    EXPECT_TRUE(m_parents.storedPhotoParents().empty());

    m_parents.storeParentLocally(parentOfKind("importedPicture", "1"));
    m_parents.storeParentLocally(parentOfKind("celebrity", "2"));
    m_parents.storeParentLocally(parentOfKind("", "3"));
    // The kind is matched with its case: "Celebrity" joins the empty kind and "importedPicture"
    // among the photos, giving 1, 3, 4 there.
    m_parents.storeParentLocally(parentOfKind("Celebrity", "4"));
    // An exact repeat of the second parent is kept as a row of its own, told apart only by its
    // rowId.
    m_parents.storeParentLocally(parentOfKind("celebrity", "2"));

    EXPECT_EQ(picturesOf(m_parents.storedCelebrityParents()), (std::vector<QByteArray>{"2", "2"}));
    EXPECT_EQ(picturesOf(m_parents.storedPhotoParents()), (std::vector<QByteArray>{"1", "3", "4"}));
    const auto celebrities = m_parents.storedCelebrityParents();
    EXPECT_NE(celebrities[0].rowId, celebrities[1].rowId);
}

TEST_F(ParentsManagerTest, AListingLeavesThePicturesOutUntilEachIsAskedFor)
{
    m_parents.storeParentLocally(parentOfKind("importedPicture", "1"));
    m_parents.storeParentLocally(parentOfKind("celebrity", "2"));
    m_parents.storeParentLocally(parentOfKind("importedPicture", "3"));
    using Pictures = ParentsManager::Pictures;
    for (const bool celebrities : {false, true}) {
        const auto whole = celebrities ? m_parents.storedCelebrityParents() : m_parents.storedPhotoParents();
        const auto listed = celebrities ? m_parents.storedCelebrityParents(Pictures::leftOut)
                                        : m_parents.storedPhotoParents(Pictures::leftOut);
        ASSERT_EQ(listed.size(), whole.size());
        for (std::size_t index = 0; index < listed.size(); ++index) {
            EXPECT_TRUE(listed[index].picture.isEmpty());
            // Comparing by index also requires both forms of a listing to keep the same order.
            EXPECT_EQ(m_parents.withPicture(listed[index]), whole[index]);
        }
    }
}

TEST_F(ParentsManagerTest, AFailedWriteIsLoggedAndChangesNothing)
{
    m_parents.storeParentLocally(parentOfKind("celebrity", "kept"));
    // GIVEN a database that refuses the next parent
    auto other = SqliteDatabase::open(path());
    ASSERT_TRUE(other);
    // A trigger belongs to the database file, so one made here also aborts the manager's insert.
    // It has to come after "kept" is stored, or that insert would fail too.
    ASSERT_TRUE(other->executeScript("CREATE TRIGGER refuse BEFORE INSERT ON SelectedParent "
                                     "BEGIN SELECT RAISE(ABORT, 'disk says no'); END;"));

    const auto stored = m_parents.storeParentLocally(parentOfKind("importedPicture", "refused"));

    ASSERT_FALSE(stored);
    EXPECT_TRUE(stored.error().localizedDescription().contains("disk says no"));

    EXPECT_EQ(picturesOf(m_parents.storedCelebrityParents()), std::vector<QByteArray>{"kept"});
    EXPECT_TRUE(m_parents.storedPhotoParents().empty());
    const auto lines = FakePlatform::shared().logLibrary->lines();
    // The earlier successful store must log nothing, or this count would be two.
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0].location.function, "storeParentLocally(_:)");
    EXPECT_TRUE(lines[0].message.contains("disk says no")) << lines[0].message.toStdString();
    EXPECT_EQ(FakePlatform::shared().crashReporter->records().size(), 1U);
}

} // namespace
} // namespace ParentsManagerTests
