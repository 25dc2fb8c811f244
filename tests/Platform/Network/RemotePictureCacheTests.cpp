#include "Platform/Network/RemotePictureCache.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace RemotePictureCacheTests {
namespace {

class RemotePictureCacheTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(storage()));
        QImage bitmap(6, 4, QImage::Format_RGB32);
        bitmap.fill(Qt::blue);
        ASSERT_TRUE(bitmap.save(QDir(storage()).filePath("a.png")));
        ASSERT_TRUE(QFile::copy(QDir(storage()).filePath("a.png"), QDir(m_home.path()).filePath("outside.png")));
    }

    QString storage() const { return QDir(m_home.path()).filePath("LocalBackend/storage"); }
    QUrl stored(const QString& name) const { return QUrl::fromLocalFile(QDir(storage()).filePath(name)); }
    RemotePictureCache makeCache() const
    {
        return RemotePictureCache(QDir(m_home.path()).filePath("cache"), LocalStorageFolder(storage()));
    }

    static std::expected<Image, PictureCacheError> retrieve(PictureCache& cache, const QUrl& url)
    {
        std::optional<std::expected<Image, PictureCacheError>> answer;
        cache.retrieveImage(url, [&](auto result) { answer = std::move(result); });
        EXPECT_FALSE(answer) << "answered on a later turn of the main queue";
        EXPECT_TRUE(runMainQueueUntil([&] { return answer.has_value(); }));
        return answer.value_or(std::unexpected(PictureCacheError(PictureCacheError::Kind::downloadFailed, "none")));
    }

    QTemporaryDir m_home;
};

TEST_F(RemotePictureCacheTest, RefusesAddressesOutsideHttpsAndTheStorageFolder)
{
    ASSERT_TRUE(QFile::link(QDir(m_home.path()).filePath("outside.png"), QDir(storage()).filePath("link.png")));
    RemotePictureCache cache = makeCache();
    const QUrl refusedAddresses[] = {
        QUrl("http://pictures.test/a.png"),
        QUrl("ftp://pictures.test/a.png"),
        QUrl("https:///no-host.png"),
        QUrl::fromLocalFile(QDir(m_home.path()).filePath("outside.png")),
        QUrl::fromLocalFile(storage() + "/../../outside.png"),
        QUrl::fromLocalFile(storage() + "/link.png"),
        QUrl::fromLocalFile(storage()),
        QUrl("relative.png"),
    };
    for (const QUrl& url : refusedAddresses) {
        const auto answer = retrieve(cache, url);
        ASSERT_FALSE(answer) << url.toString().toStdString();
        EXPECT_EQ(answer.error().kind(), PictureCacheError::Kind::refusedAddress) << url.toString().toStdString();
    }
}

TEST_F(RemotePictureCacheTest, ServesStoredPicturesAndKeepsThemOnDisk)
{
    {
        RemotePictureCache cache = makeCache();
        const auto picture = retrieve(cache, stored("a.png"));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->bitmap().size(), QSize(6, 4));
        EXPECT_FALSE(retrieve(cache, stored("missing.png")));
    }
    QFile notAPicture(QDir(storage()).filePath("text.png"));
    ASSERT_TRUE(notAPicture.open(QIODevice::WriteOnly));
    notAPicture.write("not a picture");
    notAPicture.close();

    // A new cache on the same folder serves the picture from disk, not from its changed source.
    QImage changed(2, 2, QImage::Format_RGB32);
    changed.fill(Qt::green);
    ASSERT_TRUE(changed.save(QDir(storage()).filePath("a.png")));
    RemotePictureCache cache = makeCache();
    EXPECT_EQ(retrieve(cache, stored("a.png"))->bitmap().size(), QSize(6, 4));
    EXPECT_EQ(retrieve(cache, stored("text.png")).error().kind(), PictureCacheError::Kind::notAPicture);
}

TEST_F(RemotePictureCacheTest, PrefetchReportsEachAddressOnceAndThenCompletes)
{
    for (int index = 0; index < 7; ++index) {
        ASSERT_TRUE(
            QFile::copy(QDir(storage()).filePath("a.png"), QDir(storage()).filePath(QString("p%1.png").arg(index))));
    }
    RemotePictureCache cache = makeCache();
    ASSERT_TRUE(retrieve(cache, stored("a.png")));
    QList<QUrl> urls{stored("a.png"), QUrl("http://pictures.test/x.png")};
    for (int index = 0; index < 7; ++index) {
        urls << stored(QString("p%1.png").arg(index));
    }

    std::vector<PictureCache::PrefetchProgress> reports;
    std::optional<PictureCache::PrefetchProgress> finished;
    cache.prefetch(
        urls, [&](const auto& progress) { reports.push_back(progress); },
        [&](const auto& progress) { finished = progress; });
    ASSERT_TRUE(runMainQueueUntil([&] { return finished.has_value(); }));

    EXPECT_EQ(reports.size(), 9U);
    EXPECT_EQ(finished->skipped, QList<QUrl>{stored("a.png")});
    EXPECT_EQ(finished->failed, QList<QUrl>{QUrl("http://pictures.test/x.png")});
    EXPECT_EQ(finished->completed.size(), 7);
    EXPECT_EQ(reports.back().completed, finished->completed);

    std::optional<PictureCache::PrefetchProgress> empty;
    cache.prefetch(
        {}, [](const auto&) { FAIL() << "no report without addresses"; },
        [&](const auto& progress) { empty = progress; });
    EXPECT_TRUE(runMainQueueUntil([&] { return empty.has_value(); }));
}

TEST_F(RemotePictureCacheTest, HighPriorityRequestsStartBeforeWaitingNormalOnes)
{
    for (const QString name : {"n1.png", "n2.png", "h1.png"}) {
        ASSERT_TRUE(QFile::copy(QDir(storage()).filePath("a.png"), QDir(storage()).filePath(name)));
    }
    RemotePictureCache cache = makeCache();
    // GIVEN every download slot taken by a transfer that will fail: a refused connection on this machine.
    int failed = 0;
    for (int slot = 0; slot < RemotePictureCache::maxConcurrentDownloads; ++slot) {
        cache.retrieveImage(QUrl(QString("https://127.0.0.1:1/slot%1.png").arg(slot)), [&](auto) { ++failed; });
    }
    std::vector<QString> answered;
    const auto record = [&](const QString& name) {
        return [&answered, name](const std::expected<Image, PictureCacheError>& answer) {
            EXPECT_TRUE(answer) << name.toStdString();
            answered.push_back(name);
        };
    };
    cache.retrieveImage(stored("n1.png"), record("n1"));
    cache.retrieveImage(stored("n2.png"), record("n2"));
    cache.retrieveImage(stored("h1.png"), PictureCache::Priority::high, record("h1"));
    cache.retrieveImage(stored("n2.png"), PictureCache::Priority::high, record("n2 again"));

    ASSERT_TRUE(runMainQueueUntil([&] { return answered.size() == 4; }));
    EXPECT_EQ(answered, (std::vector<QString>{"h1", "n2", "n2 again", "n1"}))
        << "the high ones first, in the order asked; an address asked for again at high priority moves up";
    EXPECT_TRUE(runMainQueueUntil([&] { return failed == RemotePictureCache::maxConcurrentDownloads; }));
}

} // namespace
} // namespace RemotePictureCacheTests
