/*
 * Checks the file helpers in a temporary folder, then the classes that write files through a table
 * of cases. The first tests cover names, atomic writes, moving a damaged file aside and deciding
 * what lies inside a folder. The table pairs the path of a file with an action that writes it. One
 * parameterised test plants a symbolic link at that path, runs the action and looks at both ends
 * of the link, so a new writer needs just a new row.
 */
#include "Fakes/FakePlatform.h"
#include "Platform/Foundation/FileSystem.h"
#include "Platform/Foundation/JsonLinesFile.h"
#include "Platform/LocalBackend/LocalAnalytics.h"
#include "Platform/LocalBackend/LocalAuthentication.h"
#include "Platform/LocalBackend/LocalCelebrityCatalogue.h"
#include "Platform/Logging/SpdlogLogLibrary.h"
#include "Platform/Network/RemotePictureCache.h"
#include "Platform/Settings/SettingsStore.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace FileSystemTests {
namespace {

TEST(FileSystemTest, PlainFileNamesAndSafeIdentifiers)
{
    // Dots are fine inside a name; it is the exact names "." and ".." that are refused below.
    for (const char* name : {"picture.jpg", "a", "..hidden", "x..y"}) {
        EXPECT_TRUE(FileSystem::isPlainFileName(name)) << name;
    }
    // The backslash counts as a separator here on every platform, not just where the system treats
    // it as one.
    for (const char* name : {"", ".", "..", "../x", "a/b", "/abs", "a\\b"}) {
        EXPECT_FALSE(FileSystem::isPlainFileName(name)) << name;
    }
    EXPECT_TRUE(FileSystem::isSafeIdentifier("AbC_09-z"));
    EXPECT_TRUE(FileSystem::isSafeIdentifier(QString(128, 'a')));
    // The newline cases guard against a pattern whose end anchor also matches just before a final
    // newline. The last one has 128 good characters, so the newline alone must get it refused.
    for (const QString& id : {QString(), QString(129, 'a'), QString("a.b"), QString("../x"), QString("a b"),
                              QString::fromUtf8("é"), QString("abc\n"), QString("\nabc"), QString(128, 'a') + '\n'}) {
        EXPECT_FALSE(FileSystem::isSafeIdentifier(id)) << id.toStdString();
    }
}

TEST(FileSystemTest, WriteNewKeepsAnExistingFile)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("media.jpg");

    // An existing file is reported as its own result, distinct from a failure, and its bytes stay
    // as they were.
    EXPECT_EQ(FileSystem::writeNewAtomically(path, "first"), FileSystem::NewFileResult::written);
    EXPECT_EQ(FileSystem::writeNewAtomically(path, "second"), FileSystem::NewFileResult::alreadyExists);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "first");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"media.jpg"}) << "no temporary left";
}

TEST(FileSystemTest, WriteAtomicallyReplacesAndMoveAsideKeepsTheOldBytes)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("settings.json");
    ASSERT_TRUE(FileSystem::writeAtomically(path, "broken").has_value());
    ASSERT_TRUE(FileSystem::writeAtomically(path, "{}").has_value());

    // The first move takes the plain ".corrupt" name. The second finds it occupied and appends a
    // number, so an earlier copy is not overwritten. The first copy holds "{}" because the second
    // write had already replaced "broken".
    const QString firstAside = FileSystem::moveAside(path);
    ASSERT_TRUE(FileSystem::writeAtomically(path, "again").has_value());
    const QString secondAside = FileSystem::moveAside(path);

    EXPECT_EQ(firstAside, path + ".corrupt");
    EXPECT_EQ(secondAside, path + ".corrupt.1");
    EXPECT_FALSE(QFile::exists(path));
    QFile kept(firstAside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "{}");
}

TEST(FileSystemTest, WritingIntoAMissingFolderFails)
{
    // The parent folder is not created on demand; both writers report the failure to the caller.
    EXPECT_FALSE(FileSystem::writeAtomically("/nonexistent-folder/x.json", "{}").has_value());
    EXPECT_EQ(FileSystem::writeNewAtomically("/nonexistent-folder/x.jpg", "x"), FileSystem::NewFileResult::failed);
}

TEST(FileSystemTest, ADanglingLinkIsNeverInsideAFolder)
{
    QTemporaryDir home;
    const QDir folder(home.path());
    ASSERT_TRUE(folder.mkpath("inside"));
    // Neither target exists. The second link points back into the folder and is refused all the
    // same, whereas new.json, which has nothing at its path, is accepted.
    ASSERT_TRUE(QFile::link(folder.filePath("outside.json"), folder.filePath("inside/out.json")));
    ASSERT_TRUE(QFile::link(folder.filePath("inside/none.json"), folder.filePath("inside/in.json")));
    EXPECT_FALSE(
        FileSystem::isInsideFolder(folder.filePath("inside"), QUrl::fromLocalFile(folder.filePath("inside/out.json"))));
    EXPECT_FALSE(
        FileSystem::isInsideFolder(folder.filePath("inside"), QUrl::fromLocalFile(folder.filePath("inside/in.json"))));
    EXPECT_TRUE(
        FileSystem::isInsideFolder(folder.filePath("inside"), QUrl::fromLocalFile(folder.filePath("inside/new.json"))));
}

TEST(FileSystemTest, ExistingNamesFindWhatALookUpOfEachNameFinds)
{
    QTemporaryDir home;
    const QDir folder(home.path());
    ASSERT_TRUE(folder.mkpath("media/sub"));
    const QDir media(folder.filePath("media"));
    ASSERT_TRUE(FileSystem::writeAtomically(media.filePath("abc_boy_picture.jpg"), "x"));
    ASSERT_TRUE(FileSystem::writeAtomically(media.filePath(".hidden"), "x"));
    ASSERT_TRUE(FileSystem::writeAtomically(folder.filePath("outside.mp4"), "x"));
    ASSERT_TRUE(QFile::link(folder.filePath("outside.mp4"), media.filePath("link.mp4")));
    ASSERT_TRUE(QFile::link(folder.filePath("nowhere.mp4"), media.filePath("dangling.mp4")));

    // A link is judged by its target: link.mp4 is listed because outside.mp4 exists, dangling.mp4
    // is left out. Hidden files and subfolders count as names too.
    const auto names = FileSystem::existingNames(media.path());

    ASSERT_TRUE(names);
    EXPECT_EQ(*names, (QSet<QString>{"abc_boy_picture.jpg", ".hidden", "link.mp4", "sub"}));
    // QDir leaves out links with missing targets unless System is given, and without it the
    // dangling link would not be compared here.
    for (const QString& name : media.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        EXPECT_EQ(names->contains(name), QFileInfo::exists(media.filePath(name))) << name.toStdString();
    }
    // No folder gives an empty optional, so a caller can tell it from a folder with nothing in it.
    EXPECT_FALSE(FileSystem::existingNames(folder.filePath("missing")));
    EXPECT_FALSE(FileSystem::existingNames(folder.filePath("outside.mp4"))) << "a file is no folder";
}

// One row of the table. Both functions get the same home, and `write` must produce its file at
// exactly the place `path` returns, or the planted link stays untouched and the test fails.
struct PlantedLinkCase {
    const char* name;
    // Where the writer writes, under the home.
    std::function<QString(const QDir& home)> path;
    // Builds the writer on the home and has it write its file.
    std::function<void(const QDir& home)> write;
};

QString storageOf(const QDir& home)
{
    return home.filePath("LocalBackend/storage");
}

// Each action has to be finished when it returns, because the files are examined right afterwards.
// Rows that answer through a callback therefore run the main queue until the answer arrives. For
// the analytics id, constructing the object is enough to write the file.
const PlantedLinkCase plantedLinkCases[] = {
    {"settingsStore", [](const QDir& home) { return home.filePath("settings.json"); },
     [](const QDir& home) { SettingsStore(home.filePath("settings.json")).setBool(true, "key"); }},
    {"authFile", [](const QDir& home) { return home.filePath("auth.json"); },
     [](const QDir& home) {
         LocalAuthentication authentication(home.filePath("auth.json"));
         bool answered = false;
         authentication.signInAnonymously([&](auto) { answered = true; });
         EXPECT_TRUE(runMainQueueUntil([&] { return answered; }));
     }},
    {"analyticsId", [](const QDir& home) { return home.filePath("analytics-instance-id"); },
     [](const QDir& home) { LocalAnalytics analytics(home.path()); }},
    {"pictureCache",
     [](const QDir& home) {
         // The cache names a file by the SHA-256, in hex, of the fully encoded address. The row
         // repeats that calculation to know where to plant the link, so it must change together
         // with the naming in the cache.
         const QString key = QUrl::fromLocalFile(QDir(storageOf(home)).filePath("a.png")).toString(QUrl::FullyEncoded);
         return home.filePath("cache/" + QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
     },
     [](const QDir& home) {
         RemotePictureCache cache(home.filePath("cache"), LocalStorageFolder(storageOf(home)));
         bool answered = false;
         // An answer without a picture leaves `answered` false, so a failed retrieval fails the
         // wait.
         cache.retrieveImage(QUrl::fromLocalFile(QDir(storageOf(home)).filePath("a.png")),
                             [&](auto picture) { answered = picture.has_value(); });
         EXPECT_TRUE(runMainQueueUntil([&] { return answered; }));
     }},
    {"appendedLines", [](const QDir& home) { return home.filePath("analytics.jsonl"); },
     [](const QDir& home) { JsonLinesFile(home.filePath("analytics.jsonl")).append(JsonLinesFile::entry("event")); }},
    {"logFile", [](const QDir& home) { return home.filePath("corvel.log"); },
     [](const QDir& home) {
         SpdlogLogLibrary(home.filePath("corvel.log")).write(LogLevel::error, "a line", SourceLocation::current());
     }},
    {"catalogueInstall", [](const QDir& home) { return QDir(storageOf(home)).filePath("celebsdb/export_corvel.json"); },
     [](const QDir& home) { EXPECT_TRUE(LocalCelebrityCatalogue::install(LocalStorageFolder(storageOf(home)))); }},
};

class PlantedLinkTest : public testing::TestWithParam<PlantedLinkCase> {};

// GIVEN a symbolic link in the place of a file the app writes, pointing out of the home, WHEN the writer
// writes, THEN the link itself is replaced by the file and nothing is written where it pointed.
TEST_P(PlantedLinkTest, TheWriterReplacesTheLinkAndNeverWritesThroughIt)
{
    QTemporaryDir home;
    QTemporaryDir elsewhere;
    const QDir homeFolder(home.path());
    // These folders must exist before a link can be planted in them. The picture saved below is
    // the source that the cache row retrieves.
    ASSERT_TRUE(QDir().mkpath(QDir(storageOf(homeFolder)).filePath("celebsdb")));
    ASSERT_TRUE(homeFolder.mkpath("cache"));
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QDir(storageOf(homeFolder)).filePath("a.png")));
    const QString path = GetParam().path(homeFolder);
    // A link that points nowhere yet, and one at a file of the user's.
    for (const bool targetExists : {false, true}) {
        SCOPED_TRACE(targetExists ? "the link points at a file" : "the link points nowhere");
        // The two rounds use different targets, so nothing from the first round can affect the
        // second.
        const QString target = QDir(elsewhere.path()).filePath(targetExists ? "file" : "nowhere");
        if (targetExists) {
            ASSERT_TRUE(FileSystem::writeAtomically(target, "the user's own"));
        }
        // In the second round the file written by the first is still here, and a link cannot be
        // made over an existing file. Removing a link would delete the link and not its target.
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(target, path));

        GetParam().write(homeFolder);

        if (targetExists) {
            QFile outside(target);
            ASSERT_TRUE(outside.open(QIODevice::ReadOnly));
            EXPECT_EQ(outside.readAll(), "the user's own") << "nothing is written where the link pointed";
        } else {
            EXPECT_FALSE(QFileInfo::exists(target)) << "nothing is written where the link pointed";
        }
        // isFile and size both follow links, so without the isSymLink check a surviving link to
        // the user's file would pass.
        const QFileInfo written(path);
        EXPECT_FALSE(written.isSymLink());
        EXPECT_TRUE(written.isFile());
        EXPECT_GT(written.size(), 0);
    }
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Writers, PlantedLinkTest, testing::ValuesIn(plantedLinkCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace FileSystemTests
