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
    void SetUp() override { FakePlatform::shared().clear(); }

    QString documentsPath(const QString& name) const { return QDir(m_documents.path()).filePath(name); }
    QByteArray contentOf(const QString& name) const
    {
        QFile file(documentsPath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_documents;
    std::shared_ptr<FakePictureCache> m_pictureCache = std::make_shared<FakePictureCache>();
    FilesManager m_files{m_documents.path(), m_pictureCache, LoggerManager::shared()};
};

TEST_F(FilesManagerTest, SavesUnderTheNameAsGivenAndKeepsAnExistingFile)
{
    const auto first = m_files.saveMediaToDisk("png bytes", "abc_boy_picture.jpg");
    const auto second = m_files.saveMediaToDisk("other bytes", "abc_boy_picture.jpg");

    ASSERT_TRUE(first);
    EXPECT_EQ(first->toLocalFile(), documentsPath("abc_boy_picture.jpg"));
    EXPECT_EQ(second, first);
    EXPECT_EQ(contentOf("abc_boy_picture.jpg"), "png bytes");
    EXPECT_EQ(FakePlatform::shared().logLibrary->messages(),
              (std::vector<QString>{"File stored locally", "File retrieved locally"}));
    EXPECT_EQ(FakePlatform::shared().logLibrary->lines()[0].location.function, "saveMediaToDisk(media:fileURL:)");
}

TEST_F(FilesManagerTest, FindsOnlyExistingFiles)
{
    EXPECT_FALSE(m_files.retrieveURL("abc", FileExtension::jpg));
    ASSERT_TRUE(m_files.saveMediaToDisk("x", "abc.jpg"));
    const auto found = m_files.retrieveURL("abc", FileExtension::jpg);

    ASSERT_TRUE(found);
    EXPECT_EQ(found->toLocalFile(), documentsPath("abc.jpg"));
    const auto lines = FakePlatform::shared().logLibrary->lines();
    EXPECT_EQ(lines.front().message, "File does not exist, fail to retrieve");
    EXPECT_EQ(lines.front().level, LogLevel::info);
    EXPECT_EQ(lines.back().message, "File exists at path: " + found->toString() + ", retrieves it");
}

// One listing of the folder answers as a look-up of each file would, with the same lines: found, missing,
// a name that is no plain component, a missing documents folder.
TEST_F(FilesManagerTest, AListingAnswersAndLogsAsALookUpOfEachFile)
{
    ASSERT_TRUE(m_files.saveMediaToDisk("x", "abc.jpg"));
    ASSERT_TRUE(QDir(m_documents.path()).mkdir("sub"));
    const FilesManager missingFolder(documentsPath("missing"), m_pictureCache, LoggerManager::shared());
    struct Case {
        const FilesManager& files;
        QString name;
        bool found;
    };
    for (const Case& row : {Case{m_files, "abc", true}, Case{m_files, "abd", false}, Case{m_files, "sub/abc", false},
                            Case{missingFolder, "abc", false}}) {
        FakePlatform::shared().clear();
        const auto lookedUp = row.files.retrieveURL(row.name, FileExtension::jpg);
        const auto linesOfLookUp = FakePlatform::shared().logLibrary->lines();
        const FilesManager::DocumentsListing listing = row.files.listDocuments();
        FakePlatform::shared().clear();
        const auto listed = row.files.retrieveURL(row.name, FileExtension::jpg, listing);
        const auto linesOfListing = FakePlatform::shared().logLibrary->lines();

        const std::string name = row.name.toStdString();
        EXPECT_EQ(lookedUp.has_value(), row.found) << name;
        EXPECT_EQ(listed, lookedUp) << name;
        ASSERT_EQ(linesOfListing.size(), linesOfLookUp.size()) << name;
        for (std::size_t index = 0; index < linesOfLookUp.size(); ++index) {
            EXPECT_EQ(linesOfListing[index].level, linesOfLookUp[index].level) << name;
            EXPECT_EQ(linesOfListing[index].message, linesOfLookUp[index].message) << name;
            EXPECT_EQ(linesOfListing[index].location.function, linesOfLookUp[index].location.function) << name;
        }
    }
    EXPECT_EQ(FakePlatform::shared().logLibrary->messages(),
              (std::vector<QString>{"Error while generating file path.", "File does not exist, fail to retrieve"}));
}

TEST_F(FilesManagerTest, AListingIsTheFolderAsItWasWhenListed)
{
    const FilesManager::DocumentsListing before = m_files.listDocuments();
    ASSERT_TRUE(m_files.saveMediaToDisk("x", "abc.jpg"));

    EXPECT_FALSE(m_files.retrieveURL("abc", FileExtension::jpg, before));
    EXPECT_TRUE(m_files.retrieveURL("abc", FileExtension::jpg, m_files.listDocuments()));
}

TEST_F(FilesManagerTest, RefusesNamesThatAreNotOnePlainComponent)
{
    ASSERT_TRUE(QDir(m_documents.path()).mkdir("sub"));
    for (const QString& name : {QString("../escape.jpg"), QString("sub/x.jpg"), QString(".."), QString(".")}) {
        EXPECT_FALSE(m_files.saveMediaToDisk("x", name)) << name.toStdString();
    }
    EXPECT_FALSE(m_files.getFilePath("../escape", FileExtension::mp4));
    EXPECT_FALSE(m_files.getFilePath("sub/x", FileExtension::mp4));
    EXPECT_TRUE(m_files.getFilePath("..", FileExtension::mp4)) << "\"...mp4\" is one plain name";
    EXPECT_FALSE(QFile::exists(QDir(m_documents.path()).filePath("../escape.jpg")));
    EXPECT_TRUE(QDir(documentsPath("sub")).isEmpty());
}

TEST_F(FilesManagerTest, MissingDocumentsFolderIsReported)
{
    FilesManager files(documentsPath("missing"), m_pictureCache, LoggerManager::shared());
    EXPECT_FALSE(files.getFilePath("abc", FileExtension::jpg));
    EXPECT_FALSE(files.saveMediaToDisk("x", "abc.jpg"));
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
    const QDateTime earlier = QDateTime::currentDateTimeUtc().addSecs(-600);
    const auto place = [&](const QString& name, bool leftEarlier) {
        QFile file(documentsPath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("bytes");
        file.flush();
        if (leftEarlier) {
            EXPECT_TRUE(file.setFileTime(earlier, QFileDevice::FileModificationTime));
        }
    };
    place("abc_boy_video.mp4.A1b2C3.partial", true);
    place("abc_boy_picture.jpg.x9Y8z7.tmp", true);
    place("abc_boy_video.mp4", true);
    place("notes.partial", true);
    // Being written by this process right now.
    place("abc_girl_video.mp4.Q1w2E3.partial", false);

    FilesManager restarted(m_documents.path(), m_pictureCache, LoggerManager::shared());

    QStringList left = QDir(m_documents.path()).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, (QStringList{"abc_boy_video.mp4", "abc_girl_video.mp4.Q1w2E3.partial", "notes.partial"}));
}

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
    EXPECT_TRUE(jpeg->startsWith("\xFF\xD8"));
    EXPECT_TRUE(FakePlatform::shared().crashReporter->records().empty());

    m_pictureCache->answer = Image();
    EXPECT_EQ(retrieve(m_files, "https://pictures.test/b.jpg").error(), AnyError(StorageError::fileWithoutData));
    EXPECT_EQ(FakePlatform::shared().crashReporter->records().size(), 1U);
    EXPECT_EQ(m_pictureCache->requested.size(), 2U);
}

TEST_F(FilesManagerTest, HistoryCopyRebuildsPathsFromTheFilesFound)
{
    using BabyMediaFiles::MediaFile;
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
                         .firstParentDescription = "kept out",
                         .genderValue = "not a variant"};
    stored.girl = BabyMediaPaths{.picturePath = "/stale/abc_girl_picture.jpg"};
    stored.boy = BabyMediaPaths{.picturePath = "/stale/abc_boy_picture.jpg"};

    // Each file looked up on its own, and all of them in one listing of the folder.
    for (const auto& listing : {FilesManager::DocumentsListing(), m_files.listDocuments()}) {
        const auto copy = BabyMediaFiles::historyCopy(stored, m_files, listing);

        ASSERT_TRUE(copy);
        EXPECT_FALSE(copy->rowId);
        EXPECT_EQ(copy->genderValue, "boy");
        EXPECT_EQ(copy->createdAt, stored.createdAt);
        EXPECT_EQ(copy->firstParent, "QQ==");
        EXPECT_FALSE(copy->boy);
        EXPECT_FALSE(copy->girlandfamily);
        ASSERT_TRUE(copy->girl);
        EXPECT_EQ(*copy->girl,
                  (BabyMediaPaths{.picturePath = documentsPath("abc_girl_picture.jpg"),
                                  .videoPath = documentsPath("abc_girl_video.mp4"),
                                  .videoWatermarkedPath = documentsPath("abc_girl_videoWatermarked.mp4")}));
        ASSERT_TRUE(copy->boyandfamily);
        EXPECT_EQ(copy->boyandfamily->picturePath, documentsPath("abc_boyandfamily_picture.jpg"));
    }

    EXPECT_FALSE(BabyMediaFiles::historyCopy(GeneratedBaby{.uid = "other"}, m_files));
}

} // namespace
} // namespace FilesManagerTests
