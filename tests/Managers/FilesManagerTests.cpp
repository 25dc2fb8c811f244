/*
 * Runs FilesManager against a real temporary folder, and BabyMediaFiles on top of it. Files are
 * saved through the manager or placed by hand, then the returned paths, the folder's content and
 * the recorded log lines are compared. FakePlatform is shared by the tests and cleared before each
 * one, so exact message lists hold only what the test itself caused. The history tests store files
 * first and list the folder afterwards, because a listing does not follow later changes.
 */
#include "Fakes/FakePlatform.h"
#include "Managers/Baby/BabyMediaFiles.h"
#include "Managers/FilesManager.h"
#include "Managers/StorageError.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace FilesManagerTests {
namespace {

class FilesManagerTest : public testing::Test {
protected:
    // The fixture's members are built before SetUp runs, so this also drops anything logged while
    // m_files was constructed.
    void SetUp() override { FakePlatform::shared().clear(); }

    QString documentsPath(const QString& name) const { return QDir(m_documents.path()).filePath(name); }
    // A file that cannot be opened and an empty file both give empty bytes, so compare with
    // non-empty content to prove that a file is there.
    QByteArray contentOf(const QString& name) const
    {
        QFile file(documentsPath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Declared before m_files because members are built in this order and destroyed in reverse:
    // the folder exists when the manager receives its path and is deleted after the manager is
    // gone.
    QTemporaryDir m_documents;
    // Shared with m_files, so a test can set the next answer here and afterwards read which
    // addresses were requested.
    std::shared_ptr<FakePictureCache> m_pictureCache = std::make_shared<FakePictureCache>();
    FilesManager m_files{m_documents.path(), m_pictureCache, LoggerManager::shared()};
};

TEST_F(FilesManagerTest, SavesUnderTheNameAsGivenAndKeepsAnExistingFile)
{
    const auto first = m_files.saveMediaToDisk("png bytes", "abc_boy_picture.jpg");
    // Same name, different bytes: the call still succeeds and returns the first URL, but its bytes
    // are dropped.
    const auto second = m_files.saveMediaToDisk("other bytes", "abc_boy_picture.jpg");

    ASSERT_TRUE(first);
    EXPECT_EQ(first->toLocalFile(), documentsPath("abc_boy_picture.jpg"));
    EXPECT_EQ(second, first);
    EXPECT_EQ(contentOf("abc_boy_picture.jpg"), "png bytes");
    // The second message shows that the repeated save ended as a retrieval, not as another write.
    EXPECT_EQ(FakePlatform::shared().logLibrary->messages(),
              (std::vector<QString>{"File stored locally", "File retrieved locally"}));
    // The logged function is this fixed signature text, not the C++ function name, so renaming the
    // method must not alter it.
    EXPECT_EQ(FakePlatform::shared().logLibrary->lines()[0].location.function, "saveMediaToDisk(media:fileURL:)");
}

TEST_F(FilesManagerTest, FindsOnlyExistingFiles)
{
    // This miss comes before the save and writes the log line that front() reads below.
    EXPECT_FALSE(m_files.retrieveURL("abc", FileExtension::jpg));
    ASSERT_TRUE(m_files.saveMediaToDisk("x", "abc.jpg"));
    const auto found = m_files.retrieveURL("abc", FileExtension::jpg);

    ASSERT_TRUE(found);
    EXPECT_EQ(found->toLocalFile(), documentsPath("abc.jpg"));
    const auto lines = FakePlatform::shared().logLibrary->lines();
    // The log holds the miss first and the hit last. The save logs in between, which is why only
    // the two ends are checked.
    EXPECT_EQ(lines.front().message, "File does not exist, fail to retrieve");
    EXPECT_EQ(lines.front().level, LogLevel::info);
    EXPECT_EQ(lines.back().message, "File exists at path: " + found->toString() + ", retrieves it");
}

// One listing of the folder holds what a look-up of each file finds, at the same path, and logs nothing: a
// file found, a missing one, a name that is no plain component, a missing documents folder.
TEST_F(FilesManagerTest, AListingHoldsWhatALookUpOfEachFileFinds)
{
    ASSERT_TRUE(m_files.saveMediaToDisk("x", "abc.jpg"));
    // The folder exists, so the "sub/abc" row does not fail merely for want of its parent folder.
    ASSERT_TRUE(QDir(m_documents.path()).mkdir("sub"));
    const FilesManager missingFolder(documentsPath("missing"), m_pictureCache, LoggerManager::shared());
    struct Case {
        const FilesManager& files;
        QString name;
        bool found;
    };
    for (const Case& row : {Case{m_files, "abc", true}, Case{m_files, "abd", false}, Case{m_files, "sub/abc", false},
                            Case{missingFolder, "abc", false}}) {
        const auto lookedUp = row.files.retrieveURL(row.name, FileExtension::jpg);
        // The look-up logs by itself. Clearing here makes the emptiness check at the end of the
        // loop speak for the listing alone.
        FakePlatform::shared().clear();
        const FilesManager::DocumentsListing listing = row.files.listDocuments();

        const std::string name = row.name.toStdString();
        EXPECT_EQ(lookedUp.has_value(), row.found) << name;
        EXPECT_EQ(listing.names().contains(row.name + ".jpg"), row.found) << name;
        if (lookedUp) {
            EXPECT_EQ(listing.path(row.name + ".jpg"), lookedUp->toLocalFile()) << name;
        }
        EXPECT_TRUE(FakePlatform::shared().logLibrary->lines().empty()) << name;
    }
}

TEST_F(FilesManagerTest, AListingIsTheFolderAsItWasWhenListed)
{
    // Taken while the folder is still empty and kept across the save. Code that needs to see new
    // files has to list again.
    const FilesManager::DocumentsListing before = m_files.listDocuments();
    ASSERT_TRUE(m_files.saveMediaToDisk("x", "abc.jpg"));

    EXPECT_FALSE(before.names().contains("abc.jpg"));
    EXPECT_TRUE(m_files.listDocuments().names().contains("abc.jpg"));
}

TEST_F(FilesManagerTest, RefusesNamesThatAreNotOnePlainComponent)
{
    // With "sub" in place, "sub/x.jpg" could be written if the name were accepted, so the refusal
    // comes from the name and not from a missing folder.
    ASSERT_TRUE(QDir(m_documents.path()).mkdir("sub"));
    for (const QString& name : {QString("../escape.jpg"), QString("sub/x.jpg"), QString(".."), QString(".")}) {
        EXPECT_FALSE(m_files.saveMediaToDisk("x", name)) << name.toStdString();
    }
    EXPECT_FALSE(m_files.getFilePath("../escape", FileExtension::mp4));
    EXPECT_FALSE(m_files.getFilePath("sub/x", FileExtension::mp4));
    // The rule applies to the name with its extension added: ".." alone is refused above, while
    // ".." plus ".mp4" is an ordinary file name.
    EXPECT_TRUE(m_files.getFilePath("..", FileExtension::mp4)) << "\"...mp4\" is one plain name";
    // A false result alone would not show that the disk was left untouched, so both places the
    // names point to are inspected.
    EXPECT_FALSE(QFile::exists(QDir(m_documents.path()).filePath("../escape.jpg")));
    EXPECT_TRUE(QDir(documentsPath("sub")).isEmpty());
}

TEST_F(FilesManagerTest, MissingDocumentsFolderIsReported)
{
    // Built after SetUp has cleared the log, so the exact list below also shows that constructing
    // a manager on a missing folder logs nothing.
    FilesManager files(documentsPath("missing"), m_pictureCache, LoggerManager::shared());
    EXPECT_FALSE(files.getFilePath("abc", FileExtension::jpg));
    EXPECT_FALSE(files.saveMediaToDisk("x", "abc.jpg"));
    // One message per failed call, in call order: the path request first, then the save.
    EXPECT_EQ(FakePlatform::shared().logLibrary->messages(),
              (std::vector<QString>{"Error while generating file path.", "Cannot reach file manager directory"}));
}

TEST_F(FilesManagerTest, AFailedWriteLogsTheSystemsReason)
{
    // One plain component, but longer than a file name may be.
    const QString name = QString(300, 'a') + ".jpg";

    EXPECT_FALSE(m_files.saveMediaToDisk("x", name));

    const auto lines = FakePlatform::shared().logLibrary->lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].message.startsWith("error saving file: ")) << lines[0].message.toStdString();
    EXPECT_FALSE(lines[0].message.contains(documentsPath(name))) << "the system's reason, not a made-up text";
    EXPECT_GT(lines[0].message.size(), QString("error saving file: ").size());
}

TEST_F(FilesManagerTest, TemporaryFilesLeftByAKilledProcessAreRemovedAndMediaStay)
{
    // Ten minutes back stands for a file left by an earlier process; the modification time tells
    // it from one still being written.
    const QDateTime earlier = QDateTime::currentDateTimeUtc().addSecs(-600);
    const auto place = [&](const QString& name, bool leftEarlier) {
        QFile file(documentsPath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("bytes");
        // Buffered bytes written at close would set the modification time to now again, so they go
        // out before the time is changed.
        file.flush();
        if (leftEarlier) {
            EXPECT_TRUE(file.setFileTime(earlier, QFileDevice::FileModificationTime));
        }
    };
    // Of these five files the first two go: old, and named as a media file plus a random part and
    // ".partial" or ".tmp". "abc_boy_video.mp4" is just as old but finished, and "notes.partial"
    // has the suffix without the rest of the pattern, so neither age nor suffix is enough alone.
    place("abc_boy_video.mp4.A1b2C3.partial", true);
    place("abc_boy_picture.jpg.x9Y8z7.tmp", true);
    place("abc_boy_video.mp4", true);
    place("notes.partial", true);
    // Being written by this process right now.
    place("abc_girl_video.mp4.Q1w2E3.partial", false);

    // The clean-up happens in the constructor, so a second manager on the same folder plays the
    // restarted process. m_files was built while the folder was empty and had nothing to remove.
    FilesManager restarted(m_documents.path(), m_pictureCache, LoggerManager::shared());

    QStringList left = QDir(m_documents.path()).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, (QStringList{"abc_boy_video.mp4", "abc_girl_video.mp4.Q1w2E3.partial", "notes.partial"}));
}

// Turns the callback into a return value by running the main queue until the answer arrives. If
// none comes, the result is a "test" error, so the caller's comparison fails instead of reading an
// empty optional.
std::expected<QByteArray, AnyError> retrieve(const FilesManager& files, const QString& address)
{
    std::optional<std::expected<QByteArray, AnyError>> answer;
    files.retrieveImage(address, [&](auto result) { answer = std::move(result); });
    EXPECT_FALSE(answer) << "answered on a later turn of the main queue";
    EXPECT_TRUE(runMainQueueUntil([&] { return answer.has_value(); }));
    return answer.value_or(std::unexpected(AnyError("test", 0, "no answer")));
}

TEST_F(FilesManagerTest, RetrieveImageAnswersJpegOrTheStorageErrors)
{
    EXPECT_EQ(retrieve(m_files, "").error(), AnyError(StorageError::cannotReachURL));
    EXPECT_TRUE(m_pictureCache->requested.empty()) << "an empty address never reaches the cache";

    QImage bitmap(8, 8, QImage::Format_RGB32);
    bitmap.fill(Qt::red);
    m_pictureCache->answer = Image(bitmap);
    const auto jpeg = retrieve(m_files, "https://pictures.test/a.jpg");
    ASSERT_TRUE(jpeg);
    // FF D8 are the two bytes that open a JPEG stream; the cache hands out a bitmap, so the
    // encoding happens on the way to the answer.
    EXPECT_TRUE(jpeg->startsWith("\xFF\xD8"));
    // Neither the empty address nor the success was reported, so the single record counted below
    // belongs to the image without data.
    EXPECT_TRUE(FakePlatform::shared().crashReporter->records().empty());

    // A default Image has no pixels to encode. The cache did answer, hence a different error from
    // the one for an empty address.
    m_pictureCache->answer = Image();
    EXPECT_EQ(retrieve(m_files, "https://pictures.test/b.jpg").error(), AnyError(StorageError::fileWithoutData));
    EXPECT_EQ(FakePlatform::shared().crashReporter->records().size(), 1U);
    EXPECT_EQ(m_pictureCache->requested.size(), 2U);
}

TEST_F(FilesManagerTest, HistoryCopyRebuildsPathsFromTheFilesFound)
{
    using BabyMediaFiles::MediaFile;
    // Three variants with three files each, less one, gives eight files. The fourth variant,
    // girlandfamily, gets none.
    for (const Gender variant : {Gender::girl, Gender::boyandfamily, Gender::boy}) {
        for (const MediaFile file : {MediaFile::picture, MediaFile::video, MediaFile::videoWatermarked}) {
            // The boy misses its watermarked video, so it gets no media.
            if (variant != Gender::boy || file != MediaFile::videoWatermarked) {
                ASSERT_TRUE(m_files.saveMediaToDisk("x", BabyMediaFiles::fileName("abc", variant, file)));
            }
        }
    }
    GeneratedBaby stored{.rowId = 4,
                         .uid = "abc",
                         .firstParent = "QQ==",
                         .firstParentDescription = "tall",
                         .genderValue = "not a variant"};
    // Both stale paths must vanish in different ways: the girl's is replaced by the file found,
    // the boy's is dropped because its set is incomplete.
    stored.girl = BabyMediaPaths{.picturePath = "/stale/abc_girl_picture.jpg"};
    stored.boy = BabyMediaPaths{.picturePath = "/stale/abc_boy_picture.jpg"};

    const BabyMediaFiles::HistoryMedia media(m_files.listDocuments());
    const auto copy = media.historyCopy(stored);

    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->rowId);
    // The stored text names no variant and becomes "boy", although the boy has no media here, so
    // this fallback does not depend on the files found.
    EXPECT_EQ(copy->genderValue, "boy");
    EXPECT_EQ(copy->createdAt, stored.createdAt);
    EXPECT_EQ(copy->firstParent, "QQ==");
    EXPECT_EQ(copy->firstParentDescription, "tall");
    // Two of the three files are on disk, yet a variant counts only when its set is complete.
    EXPECT_FALSE(copy->boy);
    EXPECT_FALSE(copy->girlandfamily);
    ASSERT_TRUE(copy->girl);
    EXPECT_EQ(*copy->girl, (BabyMediaPaths{.picturePath = documentsPath("abc_girl_picture.jpg"),
                                           .videoPath = documentsPath("abc_girl_video.mp4"),
                                           .videoWatermarkedPath = documentsPath("abc_girl_videoWatermarked.mp4")}));
    ASSERT_TRUE(copy->boyandfamily);
    EXPECT_EQ(copy->boyandfamily->picturePath, documentsPath("abc_boyandfamily_picture.jpg"));

    // With no complete variant there is no copy at all, rather than a copy without media.
    EXPECT_FALSE(media.historyCopy(GeneratedBaby{.uid = "other"}));
}

// The media gathered from one listing are those a look-up of each file by its name finds, also where one
// uid begins another's name: uids holding underscores and variant names, names that only look like media.
TEST_F(FilesManagerTest, HistoryMediaFindWhatALookUpOfEachFileFinds)
{
    using BabyMediaFiles::MediaFile;
    // ASSERT_TRUE returns from the function it stands in, so a failed save leaves this lambda but
    // not the test.
    const auto store = [&](const QString& uid, Gender variant, std::initializer_list<MediaFile> files) {
        for (const MediaFile file : files) {
            ASSERT_TRUE(m_files.saveMediaToDisk("x", BabyMediaFiles::fileName(uid, variant, file)));
        }
    };
    const auto all = {MediaFile::picture, MediaFile::video, MediaFile::videoWatermarked};
    // Names overlap on purpose: "a_boy_girl_picture.jpg" belongs to uid "a_boy", variant girl, but
    // also starts like a boy file of uid "a". Splitting at the first underscore would give it to
    // the wrong uid.
    store("a", Gender::boy, {MediaFile::picture, MediaFile::video});
    store("a_boy", Gender::girl, all);
    store("a_boy_girl", Gender::boyandfamily, {MediaFile::videoWatermarked});
    store("b-1", Gender::girlandfamily, all);
    store("b", Gender::boy, {MediaFile::picture, MediaFile::videoWatermarked});
    store("_", Gender::girl, all);
    // Uid "b" lacks its boy video, and the first two names come close to filling that gap: one has
    // an extra suffix, the other the wrong extension.
    for (const QString& lookalike :
         {QString("b_boy_video.mp4.partial"), QString("b_boy_video.jpg"), QString("b_man_video.mp4"),
          QString("c_boy_picture.jpg"), QString("c_boy_videoWatermarked.mp4"), QString("boy_picture.jpg")}) {
        ASSERT_TRUE(m_files.saveMediaToDisk("x", lookalike)) << lookalike.toStdString();
    }
    // A folder under a media name counts as found, in the listing as in the look-up; it completes
    // the boy set of "c".
    ASSERT_TRUE(QDir(m_documents.path()).mkdir("c_boy_video.mp4"));
    const BabyMediaFiles::HistoryMedia media(m_files.listDocuments());

    for (const QString& uid : {QString("a"), QString("a_boy"), QString("a_boy_girl"), QString("b-1"), QString("b"),
                               QString("c"), QString("_"), QString(""), QString("boy")}) {
        const auto copy = media.historyCopy(GeneratedBaby{.uid = uid});
        bool anyVariant = false;
        for (const Gender variant : BabyMediaFiles::historyVariantOrder) {
            // Stays empty unless all three look-ups succeed, the same rule the history media
            // follow.
            std::optional<BabyMediaPaths> expected;
            const auto found = [&](MediaFile file) {
                return m_files.retrieveURL(BabyMediaFiles::baseName(uid, variant, file),
                                           BabyMediaFiles::fileExtension(file));
            };
            const auto picture = found(MediaFile::picture);
            const auto video = found(MediaFile::video);
            const auto videoWatermarked = found(MediaFile::videoWatermarked);
            if (picture && video && videoWatermarked) {
                expected = BabyMediaPaths{.picturePath = picture->toLocalFile(),
                                          .videoPath = video->toLocalFile(),
                                          .videoWatermarkedPath = videoWatermarked->toLocalFile()};
                anyVariant = true;
            }
            // Without a copy each variant is compared as empty, so uids that have no media are
            // still checked against the look-ups.
            EXPECT_EQ(copy ? copy->media(variant) : std::nullopt, expected)
                << uid.toStdString() << " " << rawValue(variant).toStdString();
        }
        EXPECT_EQ(copy.has_value(), anyVariant) << uid.toStdString();
    }
    // The table holds both outcomes.
    EXPECT_TRUE(media.historyCopy(GeneratedBaby{.uid = "a_boy"}));
    EXPECT_TRUE(media.historyCopy(GeneratedBaby{.uid = "c"}));
    EXPECT_FALSE(media.historyCopy(GeneratedBaby{.uid = "a"}));
}

} // namespace
} // namespace FilesManagerTests
