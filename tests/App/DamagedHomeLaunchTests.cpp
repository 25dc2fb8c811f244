/*
 * Plants damage in a fresh temporary home folder, starts the built application on it as a child
 * process, and judges the start from outside: by the process state, its standard error, its log
 * and the files it leaves. A table of rows drives one test body; a row brings the function that
 * does the damage, the path expected to be renamed and, where needed, a closing check. The order
 * is fixed: damage first, then a snapshot of the damaged bytes, then the run, then the kill, and
 * the comparisons only once the process has ended. The small builders at the top return closures,
 * so a row can be declared before its folder exists.
 */
#include "Managers/RealmManager.h"
#include "Platform/Foundation/Resources.h"
#include "Platform/LocalBackend/LocalDocumentDatabase.h"
#include "Platform/Sqlite/SqliteDatabase.h"
#include "Support/TestPaths.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace DamagedHomeLaunchTests {
namespace {

using namespace std::chrono_literals;

// No count of lines can be negative, so this value in a row cannot be mistaken for an expected
// count; the test looks for it before comparing sizes and then asks only for a log with some error
// in it.
constexpr int atLeastOne = -1;

// Rows are filled in by position, so a new field belongs at the end. The last two fields have
// defaults, which lets a row stop early: "account" gives three values and thereby expects one
// error line and no further check.
struct DamagedHomeCase {
    // More than a label: the test picks checks by the endings "IsALink" and "IsAFile" and by the
    // text "newer" in it, so renaming a row can change what is checked. It also becomes part of
    // the test's name and so has to be unique and made of letters, digits and underscores.
    const char* name;
    // Makes the damage in a fresh home folder.
    std::function<void(const QDir& home)> damage;
    // The file or folder under the home that is moved aside (renamed with the ".corrupt" suffix) whole;
    // nullptr where nothing is moved (a remote configuration that does not read is a failed fetch, a newer
    // history or an oversized document is left where it is).
    const char* movedAside;
    // How many error lines the file log gets; a log that is itself damaged says so on the console only.
    int errorLines = 1;
    // What the start must have repaired or left untouched, beyond the moved file.
    std::function<void(const QDir& home)> check = [](const QDir&) {};
};

// Makes missing parent folders and replaces an existing file. It returns void because the ASSERT
// macros need that; a failed one leaves only this function and marks the test as failed, while the
// caller goes on.
void write(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A missing file, a folder and an unreadable file all give empty bytes, the same as an empty file.
// Where the difference matters, the caller has to check existence as well.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the file with `bytes`.
std::function<void(const QDir&)> fileWith(const char* path, QByteArray bytes)
{
    // The bytes are copied into the closure when the table is built, while the path stays a bare
    // pointer. It therefore has to outlive the table, as string literals do.
    return [path, bytes](const QDir& home) { write(home.filePath(path), bytes); };
}

// The extra level makes the folder non-empty, so it cannot be cleared away by a plain removal of
// an empty folder. For "Logs/corvel.log" this creates Logs, corvel.log and inside, all as folders.
std::function<void(const QDir&)> folderAt(const char* path)
{
    return [path](const QDir& home) { ASSERT_TRUE(home.mkpath(QString(path) + "/inside")); };
}

// A link at `path` to a folder of the user's, "elsewhere/<path, its slashes dashes>", that holds one file.
std::function<void(const QDir&)> linkToAFolderAt(const char* path)
{
    return [path](const QDir& home) {
        // Flattening the path keeps a single entry directly under elsewhere, which the count in
        // elsewhereIsUntouched relies on: "LocalBackend/storage" becomes
        // "elsewhere/LocalBackend-storage".
        const QString target = home.filePath("elsewhere/" + QString(path).replace('/', '-'));
        // For a linked folder the later check compares the list of names in it, so it is this
        // file's name that must stay the only one there.
        write(target + "/the user's", "the user's own");
        // Creating a link does not create its parent. For "Resources/Videos" this makes Resources;
        // for "Settings" the parent is the home folder itself, and there is nothing to make.
        ASSERT_TRUE(home.mkpath(QFileInfo(home.filePath(path)).path()));
        ASSERT_TRUE(QFile::link(target, home.filePath(path)));
    };
}

// A link at `path` to a file of the user's, "elsewhere/<name>".
std::function<void(const QDir&)> linkToAFileAt(const char* path)
{
    return [path](const QDir& home) {
        // Only the last part of the path is used here: "LocalBackend/documents.sqlite-wal" points
        // to "elsewhere/documents.sqlite-wal".
        const QString target = home.filePath(QString("elsewhere/") + QFileInfo(path).fileName());
        write(target, "the user's own");
        ASSERT_TRUE(home.mkpath(QFileInfo(home.filePath(path)).path()));
        ASSERT_TRUE(QFile::link(target, home.filePath(path)));
    };
}

// Nothing the app writes reached what the planted links point to.
void elsewhereIsUntouched(const QDir& home)
{
    // Serves both kinds of link. A folder is reduced to its names joined by commas, a file to its
    // contents. A file added by the app would turn "the user's" into something like "log,the
    // user's", which matches neither allowed text; hidden entries are listed too, so a dot file
    // would show as well.
    const QDir elsewhere(home.filePath("elsewhere"));
    QStringList found;
    for (const QFileInfo& entry : elsewhere.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QDir folder(entry.filePath());
        found << (entry.isDir() ? folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(',')
                                : QString::fromUtf8(contentsOf(entry.filePath())));
    }
    for (const QString& contents : found) {
        EXPECT_TRUE(contents == "the user's own" || contents == "the user's") << contents.toStdString();
    }
    // Without the count, a deleted elsewhere folder would pass, since the loop above would have
    // nothing to look at. It also catches a new entry placed beside the link's target.
    EXPECT_EQ(found.size(), 1);
}

// An appended file at a link: the link gave way to a file of the app's own that got the lines.
std::function<void(const QDir&)> appendedInPlaceOf(const char* path)
{
    // Both questions are needed, because isFile follows links: a link still pointing to the user's
    // file would answer yes to it. Only together with the isSymLink check does it prove a file of
    // its own at that path.
    return [path](const QDir& home) {
        elsewhereIsUntouched(home);
        const QFileInfo appended(home.filePath(path));
        EXPECT_FALSE(appended.isSymLink());
        EXPECT_TRUE(appended.isFile());
    };
}

// What a kill during a new baby's videos leaves: the attempt's note and its first video, no record.
void attemptCutOffByAKill(const QDir& home)
{
    // The note names two files but only the second is created, so a clean-up also meets a name
    // with nothing behind it. The stray video tests the opposite limit: a file that no note names
    // must not be taken for a leftover.
    write(home.filePath("Documents/gen-1_girl.pending"),
          R"({"uid": "gen-1", "files": ["gen-1_girl_video.mp4", "gen-1_girl_video-attempt.mp4"]})");
    write(home.filePath("Documents/gen-1_girl_video-attempt.mp4"), "a finished video");
    write(home.filePath("Documents/stray_boy_video.mp4"), "named in no note");
}

// EXPECT_NE reads here as "exists is the opposite of removed": with true, the video and its note
// must be gone; with false, both must still be there. The stray video has to survive either way.
std::function<void(const QDir&)> attemptFilesLeft(bool removed)
{
    return [removed](const QDir& home) {
        EXPECT_NE(QFileInfo::exists(home.filePath("Documents/gen-1_girl_video-attempt.mp4")), removed);
        EXPECT_NE(QFileInfo::exists(home.filePath("Documents/gen-1_girl.pending")), removed);
        EXPECT_TRUE(QFileInfo::exists(home.filePath("Documents/stray_boy_video.mp4")));
    };
}

// An empty lock file with no process behind it. The time can only be set while the file is open,
// and a minute back makes it older than the start that is tested.
void lockFileOfACrash(const QDir& home)
{
    QFile lock(home.filePath("corvel.lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60), QFileDevice::FileModificationTime));
}

// Ends inside a string, so neither the string nor the object is closed and a JSON parser has to
// fail at the end of the input. Rows that need a file where a folder belongs use the same bytes,
// and there their content does not matter.
QByteArray notJson()
{
    return "{\"uid\": \"abc";
}

// Lacks the header text that a SQLite file begins with, so SQLite refuses it as soon as it reads
// the file.
QByteArray notADatabase()
{
    return QByteArray(4096, '\x5a');
}

// The script run on a new SQLite file at `path`.
void sqliteFile(const QString& path, const QString& script)
{
    // The connection is local and gone on return, before the application is started on the same
    // file. Scripts can therefore build a sound SQLite file whose only oddity is its schema,
    // version or size.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    auto database = SqliteDatabase::open(path);
    ASSERT_TRUE(database);
    ASSERT_TRUE(database->executeScript(script)) << path.toStdString();
}

// Two hundred generations, then the last pages of the file overwritten: the rows on every other page
// still read.
void documentsWithDamagedLastPages(const QDir& home)
{
    const QString path = home.filePath("LocalBackend/documents.sqlite");
    ASSERT_TRUE(home.mkpath("LocalBackend"));
    {
        // The inner block ends the life of the database object before the file is reopened as
        // plain bytes below; overwriting pages under an open connection could mix the damage with
        // its own writes.
        auto documents = LocalDocumentDatabase::open(path);
        // The padding alone comes to 200 * 100 = 20,000 bytes, more than the 3 * 4096 = 12,288
        // overwritten below, so the damage cannot cover the whole file and some content is left to
        // read.
        for (int index = 0; index < 200; ++index) {
            ASSERT_TRUE(documents->setDocument(QString("generations/g%1").arg(index),
                                               {{"status", "pending"}, {"padding", std::string(100, 'a')}}));
        }
    }
    QFile file(path);
    // ReadWrite keeps the existing content, where WriteOnly would empty the file first. The size
    // stays the same as well: in a file of 12 such pages, pages 10 to 12 are overwritten and the
    // first nine stay.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(file.size() - 3 * 4096));
    file.write(QByteArray(3 * 4096, '\xff'));
}

void seedPicturesTruncatedOrMissing(const QDir& home)
{
    // Three states at once: the cover is cut to its first third, the other two seed pictures are
    // absent, and a file with a name of its own lies beside them. The assertion stops the set-up
    // if the resource is empty, since a third of nothing would be no truncation.
    const QByteArray cover = Resources::data("LocalBackend/seed/pictures/pet-pals-cover.png");
    ASSERT_FALSE(cover.isEmpty());
    write(home.filePath("LocalBackend/storage/pet-pals-cover.png"), cover.left(cover.size() / 3));
    write(home.filePath("LocalBackend/storage/uploaded-by-the-user.png"), "not a seed picture");
}

void seedPicturesAreWhole(const QDir& home)
{
    // Comparing with the built-in resources byte for byte also catches a picture that exists but
    // is still cut short. The first name covers the repair, the other two the pictures that had to
    // be created.
    for (const char* name : {"pet-pals-cover.png", "seed-child.png", "grand-garden-cover.png"}) {
        EXPECT_EQ(contentsOf(home.filePath(QString("LocalBackend/storage/") + name)),
                  Resources::data(QString("LocalBackend/seed/pictures/") + name))
            << name;
    }
    EXPECT_EQ(contentsOf(home.filePath("LocalBackend/storage/uploaded-by-the-user.png")), "not a seed picture");
}

// A log that is missing or cannot be read gives an empty list, which is what the rows expecting 0
// lines accept. The empty piece after a final line break holds no "[error]" and is not counted.
QStringList errorLines(const QString& logPath)
{
    QStringList lines;
    for (const QByteArray& line : contentsOf(logPath).split('\n')) {
        if (line.contains("[error]")) {
            lines << QString::fromUtf8(line);
        }
    }
    return lines;
}

class DamagedHomeLaunchTest : public testing::TestWithParam<DamagedHomeCase> {};

// GIVEN a home folder with one damaged or unusual file, WHEN the real app starts on it, THEN it routes and
// keeps running, what is damaged is kept aside whole, what is sound or not its own stays in place, and the
// launch logs one error about it.
TEST_P(DamagedHomeLaunchTest, StartsKeepsEverythingAndLogsOneLine)
{
    const DamagedHomeCase& row = GetParam();
    // Declared before the process, so it is destroyed after it; the folder and all in it are
    // deleted at the end of the test.
    QTemporaryDir homeFolder;
    const QDir home(homeFolder.path());
    row.damage(home);
    const QString damaged = row.movedAside != nullptr ? home.filePath(row.movedAside) : QString();
    // isDir and the read below both follow links. A link to a folder therefore counts as a folder,
    // and for a link to a file the bytes are those of the user's file.
    const bool damagedIsFolder = QFileInfo(damaged).isDir();
    // Has to be read before the start, as the application renames the file. Folders have no bytes
    // to compare; for them only the kind is checked later.
    const QByteArray damagedBytes = damagedIsFolder ? QByteArray() : contentsOf(damaged);
    const QByteArray realmBefore = contentsOf(home.filePath("default.realm"));

    QProcess app;
    // The inherited variables are kept, so the child still finds what it needs to run, and only
    // two are set. The first points it to the temporary home, the second selects the Qt platform
    // plugin that needs no display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("CORVEL_HOME", home.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    app.setProcessEnvironment(environment);
    QByteArray console;
    // Output is gathered as it arrives, while the waits below let events be handled; the condition
    // of the first wait searches this buffer.
    QObject::connect(&app, &QProcess::readyReadStandardError, [&] { console += app.readAllStandardError(); });
    app.start(TestPaths::application(), {});
    ASSERT_TRUE(app.waitForStarted());

    // The first screen after the launch says it was shown.
    const bool routed = runMainQueueUntil(
        [&] { return console.contains("welcome_screen") || app.state() == QProcess::NotRunning; }, 60s);
    // The wait above also ends when the process exits, which spares a crash the full 60 seconds
    // but means that its result alone does not prove a shown screen. These two seconds give a late
    // crash time to happen, and the state read next tells the two apart.
    runMainQueueUntil([&] { return app.state() == QProcess::NotRunning; }, 2s);
    const bool running = app.state() == QProcess::Running;
    // The state is taken first, since after the kill it would never be running. A kill runs no
    // shutdown code, so what is checked below is what the application had already put on disk
    // while running; waiting for the end makes sure that nothing changes during the checks.
    app.kill();
    app.waitForFinished();

    EXPECT_TRUE(running) << "exit code " << app.exitCode() << "\n" << console.toStdString();
    EXPECT_TRUE(routed);
    const QStringList lines = errorLines(home.filePath("Logs/corvel.log"));
    if (row.errorLines == atLeastOne) {
        EXPECT_FALSE(lines.isEmpty());
    } else {
        EXPECT_EQ(lines.size(), row.errorLines) << lines.join('\n').toStdString();
    }
    if (row.movedAside != nullptr) {
        // The suffix goes behind the full name, so "LocalBackend/auth.json" is looked for as
        // "LocalBackend/auth.json.corrupt". For a renamed link, exists asks about the target, so
        // the user's own folder or file must still be there too.
        const QFileInfo aside(damaged + ".corrupt");
        EXPECT_TRUE(aside.exists());
        EXPECT_EQ(aside.isDir(), damagedIsFolder);
        if (!damagedIsFolder) {
            EXPECT_EQ(contentsOf(aside.filePath()), damagedBytes) << "nothing is lost";
        }
        // What must now stand at the old path depends on the row. After a link it is a real entry
        // of the same kind as the target, after a file in a folder's place it is a folder. After a
        // folder in a file's place it is anything but a folder, and that includes nothing at all.
        // Other rows check only the renamed copy.
        if (QString(row.name).endsWith("IsALink")) {
            EXPECT_TRUE(aside.isSymLink()) << "the link itself is moved";
            EXPECT_FALSE(QFileInfo(damaged).isSymLink());
            EXPECT_EQ(QFileInfo(damaged).isDir(), damagedIsFolder) << "made anew";
        } else if (QString(row.name).endsWith("IsAFile")) {
            EXPECT_TRUE(QFileInfo(damaged).isDir()) << "the folder is made anew";
        } else if (damagedIsFolder) {
            EXPECT_FALSE(QFileInfo(damaged).isDir());
        }
    }
    // Looks only at direct children of the home folder: "default.realm.corrupt" counts,
    // "LocalBackend/auth.json.corrupt" does not. The System filter adds links whose target is
    // gone.
    EXPECT_TRUE(home.entryList({"*.corrupt*"}, QDir::AllEntries | QDir::System).size() <= 1);
    // Applies to "newerObjectDatabase", which also expects one error line: the start has to report
    // the file and still leave every byte of it alone, its version number included.
    if (row.movedAside == nullptr && !realmBefore.isEmpty() && QString(row.name).contains("newer")) {
        EXPECT_EQ(contentsOf(home.filePath("default.realm")), realmBefore) << "a newer history is never written";
    }
    // Runs last, with the process ended, so the row's own check sees the final state of the
    // folder.
    row.check(home);
}

// The row's name ends the test's full name, as in
// DamagedFiles/DamagedHomeLaunchTest.StartsKeepsEverythingAndLogsOneLine/account, which a filter
// can select. Some rows are well formed and differ only in extent: the remote configuration has
// 100,000 balanced brackets, and "hugeSettings" is valid JSON with a value of 5 << 20 = 5,242,880
// characters.
INSTANTIATE_TEST_SUITE_P(
    DamagedFiles, DamagedHomeLaunchTest,
    testing::Values(
        DamagedHomeCase{"documentsDatabase", fileWith("LocalBackend/documents.sqlite", notADatabase()),
                        "LocalBackend/documents.sqlite"},
        DamagedHomeCase{"account", fileWith("LocalBackend/auth.json", notJson()), "LocalBackend/auth.json"},
        DamagedHomeCase{
            "remoteConfigNestedTooDeep",
            fileWith("LocalBackend/remote-config.json", QByteArray(100'000, '[') + QByteArray(100'000, ']')), nullptr},
        DamagedHomeCase{"settings", fileWith("Settings/group.com.Quarnet.corvel.json", notJson()),
                        "Settings/group.com.Quarnet.corvel.json"},
        DamagedHomeCase{"objectDatabase", fileWith("default.realm", notADatabase()), "default.realm"},
        DamagedHomeCase{"storageFolderIsAFile", fileWith("LocalBackend/storage", notJson()), "LocalBackend/storage"},
        DamagedHomeCase{"newerObjectDatabase",
                        [](const QDir& home) {
                            // A sound SQLite file, so only its version sets it apart. For the row
                            // to keep its meaning, 99 has to stay above
                            // RealmManager::schemaVersion.
                            sqliteFile(home.filePath("default.realm"),
                                       "CREATE TABLE FutureBaby (id INTEGER PRIMARY KEY, looks TEXT); "
                                       "INSERT INTO FutureBaby (looks) VALUES ('kept'); PRAGMA user_version = 99;");
                        },
                        nullptr},
        DamagedHomeCase{"documentsSchemaWithoutItsDataColumn",
                        [](const QDir& home) {
                            // The file opens without an error and has a table of the expected
                            // name, so the damage shows only once the columns matter. Unlike the
                            // newer history, this file must be moved aside.
                            sqliteFile(home.filePath("LocalBackend/documents.sqlite"),
                                       "CREATE TABLE documents (collection TEXT, id TEXT, PRIMARY KEY (collection, "
                                       "id)); INSERT INTO documents VALUES ('themes', 'a');");
                        },
                        "LocalBackend/documents.sqlite"},
        DamagedHomeCase{"objectDatabaseSchemaWithoutAColumn",
                        [](const QDir& home) {
                            // Carries the application's current version number, so the version
                            // gives no hint that columns are missing. Taking the constant from
                            // RealmManager keeps this true when the schema version is raised.
                            sqliteFile(home.filePath("default.realm"),
                                       "CREATE TABLE GeneratedBaby (id INTEGER PRIMARY KEY, uid TEXT); " +
                                           QString("INSERT INTO GeneratedBaby (uid) VALUES ('abc'); PRAGMA "
                                                   "user_version = %1;")
                                               .arg(RealmManager::schemaVersion));
                        },
                        "default.realm"},
        DamagedHomeCase{"documentsWithADamagedPage", documentsWithDamagedLastPages, "LocalBackend/documents.sqlite"},
        DamagedHomeCase{"seedPicturesTruncatedOrMissing", seedPicturesTruncatedOrMissing, nullptr, 0,
                        seedPicturesAreWhole},
        DamagedHomeCase{"hugeSettings",
                        fileWith("Settings/group.com.Quarnet.corvel.json",
                                 "{\"a\": {\"kind\": \"text\", \"value\": \"" + QByteArray(5 << 20, 'x') + "\"}}"),
                        "Settings/group.com.Quarnet.corvel.json"},
        DamagedHomeCase{"hugeThemeDocument",
                        [](const QDir& home) {
                            // SQLite's printf repeats the character 3,000,000 times, which builds
                            // a document of about 3 MB from a short script. Schema and JSON are
                            // both valid and only the size is unusual, so the database must stay
                            // where it is.
                            sqliteFile(home.filePath("LocalBackend/documents.sqlite"),
                                       "CREATE TABLE documents (collection TEXT NOT NULL, id TEXT NOT NULL, data "
                                       "TEXT NOT NULL, PRIMARY KEY (collection, id)); INSERT INTO documents VALUES "
                                       "('themes', 'huge', '{\"title\": \"' || printf('%.*c', 3000000, 'x') || "
                                       "'\"}');");
                        },
                        nullptr, atLeastOne},
        DamagedHomeCase{"analyticsFileIsAFolder", folderAt("LocalBackend/analytics.jsonl"),
                        "LocalBackend/analytics.jsonl"},
        DamagedHomeCase{"attributionFileIsAFolder", folderAt("LocalBackend/attribution.jsonl"),
                        "LocalBackend/attribution.jsonl"},
        DamagedHomeCase{"crashReportsFileIsAFolder", folderAt("LocalBackend/crash-reports.jsonl"),
                        "LocalBackend/crash-reports.jsonl"},
        DamagedHomeCase{"logFileIsAFolder", folderAt("Logs/corvel.log"), "Logs/corvel.log", 0},
        DamagedHomeCase{"logsFolderIsAFile", fileWith("Logs", notJson()), "Logs", 0},
        DamagedHomeCase{"pictureCacheIsAFile", fileWith("PictureCache", notJson()), "PictureCache"},
        DamagedHomeCase{"documentsIsAFile", fileWith("Documents", notJson()), "Documents"},
        DamagedHomeCase{"settingsFolderIsALink", linkToAFolderAt("Settings"), "Settings", 1, elsewhereIsUntouched},
        DamagedHomeCase{"pictureCacheIsALink", linkToAFolderAt("PictureCache"), "PictureCache", 1,
                        elsewhereIsUntouched},
        DamagedHomeCase{"documentsFolderIsALink", linkToAFolderAt("Documents"), "Documents", 1, elsewhereIsUntouched},
        DamagedHomeCase{"localBackendIsALink", linkToAFolderAt("LocalBackend"), "LocalBackend", 1,
                        elsewhereIsUntouched},
        DamagedHomeCase{"storageFolderIsALink", linkToAFolderAt("LocalBackend/storage"), "LocalBackend/storage", 1,
                        elsewhereIsUntouched},
        DamagedHomeCase{"logsFolderIsALink", linkToAFolderAt("Logs"), "Logs", 0, elsewhereIsUntouched},
        DamagedHomeCase{"resourceVideosFolderIsALink", linkToAFolderAt("Resources/Videos"), "Resources/Videos", 1,
                        elsewhereIsUntouched},
        DamagedHomeCase{"objectDatabaseIsALink", linkToAFileAt("default.realm"), "default.realm", 1,
                        elsewhereIsUntouched},
        DamagedHomeCase{"documentsDatabaseIsALink", linkToAFileAt("LocalBackend/documents.sqlite"),
                        "LocalBackend/documents.sqlite", 1, elsewhereIsUntouched},
        DamagedHomeCase{"documentsWriteAheadLogIsALink", linkToAFileAt("LocalBackend/documents.sqlite-wal"),
                        "LocalBackend/documents.sqlite-wal", 1, elsewhereIsUntouched},
        DamagedHomeCase{"logFileLinked", linkToAFileAt("Logs/corvel.log"), nullptr, 0,
                        appendedInPlaceOf("Logs/corvel.log")},
        DamagedHomeCase{"analyticsFileLinked", linkToAFileAt("LocalBackend/analytics.jsonl"), nullptr, 1,
                        appendedInPlaceOf("LocalBackend/analytics.jsonl")},
        DamagedHomeCase{"lockFileIsAFolder", folderAt("corvel.lock"), "corvel.lock"},
        DamagedHomeCase{"lockFileOfACrash", lockFileOfACrash, nullptr},
        DamagedHomeCase{"attemptCutOffByAKill", attemptCutOffByAKill, nullptr, 1, attemptFilesLeft(true)},
        DamagedHomeCase{"attemptCutOffWithAnUnreadableHistory",
                        [](const QDir& home) {
                            // The same leftovers as in the row before, but with a history that
                            // cannot be read. Whether the attempt has a record cannot be looked up
                            // then, so its note and video must stay, where the readable case
                            // removes them.
                            attemptCutOffByAKill(home);
                            write(home.filePath("default.realm"), notADatabase());
                        },
                        "default.realm", 1, attemptFilesLeft(false)}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace DamagedHomeLaunchTests
