/*
 * Checks a picture cache that serves HTTPS addresses and files of the local storage folder and
 * keeps copies in a disk folder of its own. Answers come through callbacks on the main queue, so
 * each test starts its requests, runs the queue until they are answered and then looks at the
 * results. A second cache built on the same disk folder plays a new start of the app, where the
 * copies serve in place of the sources. Held files, a silent server and a dripping one bring out
 * the order of the work, the thread it blocks and its deadline.
 */
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Network/RemotePictureCache.h"
#include "Support/HeldFile.h"
#include "Support/HttpsTestServer.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace RemotePictureCacheTests {
namespace {

class RemotePictureCacheTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(storage()));
        // The size of 6 x 4 is what later tests recognise this picture by. Its copy outside the
        // storage folder is just as valid, so a refusal of that one is due to its place and not to
        // its content.
        QImage bitmap(6, 4, QImage::Format_RGB32);
        bitmap.fill(Qt::blue);
        ASSERT_TRUE(bitmap.save(QDir(storage()).filePath("a.png")));
        ASSERT_TRUE(QFile::copy(QDir(storage()).filePath("a.png"), QDir(m_home.path()).filePath("outside.png")));
    }

    QString storage() const { return QDir(m_home.path()).filePath("LocalBackend/storage"); }
    QUrl stored(const QString& name) const { return QUrl::fromLocalFile(QDir(storage()).filePath(name)); }
    // Each call gives a separate cache on the same two folders, so only what is on disk passes
    // from one to the next.
    RemotePictureCache makeCache() const
    {
        return RemotePictureCache(QDir(m_home.path()).filePath("cache"), LocalStorageFolder(storage()));
    }

    static std::expected<Image, PictureCacheError> retrieve(PictureCache& cache, const QUrl& url)
    {
        std::optional<std::expected<Image, PictureCacheError>> answer;
        cache.retrieveImage(url, [&](auto result) { answer = std::move(result); });
        // Checked before the queue turns: a callback run inside retrieveImage itself would already
        // have set the answer.
        EXPECT_FALSE(answer) << "answered on a later turn of the main queue";
        EXPECT_TRUE(runMainQueueUntil([&] { return answer.has_value(); }));
        // Without an answer in time, the caller gets a failure to compare instead of reading an
        // empty optional.
        return answer.value_or(std::unexpected(PictureCacheError(PictureCacheError::Kind::downloadFailed, "none")));
    }

    QTemporaryDir m_home;
};

TEST_F(RemotePictureCacheTest, RefusesAddressesOutsideHttpsAndTheStorageFolder)
{
    // The link's own path lies inside the storage folder; only its target lies outside, so
    // comparing the written path alone would let it through.
    ASSERT_TRUE(QFile::link(QDir(m_home.path()).filePath("outside.png"), QDir(storage()).filePath("link.png")));
    RemotePictureCache cache = makeCache();
    // The path with two steps up starts with the storage folder but leads from
    // LocalBackend/storage back to the outside.png in the home, which exists. The storage folder
    // itself is refused too, as is an https address without a host.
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
        // The kind matters here: a request that was sent and then failed would be an error as
        // well, but not a refusal.
        EXPECT_EQ(answer.error().kind(), PictureCacheError::Kind::refusedAddress) << url.toString().toStdString();
    }
}

TEST_F(RemotePictureCacheTest, ServesStoredPicturesAndKeepsThemOnDisk)
{
    {
        // The block ends this cache before the source changes, so the later one can find the
        // picture only on disk.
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
    // The new source is 2 x 2, so an answer of 6 x 4 below proves that the copy was served.
    changed.fill(Qt::green);
    ASSERT_TRUE(changed.save(QDir(storage()).filePath("a.png")));
    RemotePictureCache cache = makeCache();
    EXPECT_EQ(retrieve(cache, stored("a.png"))->bitmap().size(), QSize(6, 4));
    // This file lies in the storage folder and can be read, so it passes the address check and
    // fails only when its content is decoded.
    EXPECT_EQ(retrieve(cache, stored("text.png")).error().kind(), PictureCacheError::Kind::notAPicture);
}

TEST_F(RemotePictureCacheTest, PrefetchReportsEachAddressOnceAndThenCompletes)
{
    for (int index = 0; index < 7; ++index) {
        ASSERT_TRUE(
            QFile::copy(QDir(storage()).filePath("a.png"), QDir(storage()).filePath(QString("p%1.png").arg(index))));
    }
    RemotePictureCache cache = makeCache();
    // Puts a.png into the cache beforehand, so the prefetch finds it there and skips it.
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

    // One skipped, one failed and seven completed addresses make nine reports. Progress adds up
    // from report to report, so the last one already lists all that the completion gets.
    EXPECT_EQ(reports.size(), 9U);
    EXPECT_EQ(finished->skipped, QList<QUrl>{stored("a.png")});
    EXPECT_EQ(finished->failed, QList<QUrl>{QUrl("http://pictures.test/x.png")});
    EXPECT_EQ(finished->completed.size(), 7);
    EXPECT_EQ(reports.back().completed, finished->completed);

    // An empty list still completes, so a caller may wait for the completion without checking the
    // list first.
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
    // GIVEN every download slot taken: one by a transfer that fails at once (a refused connection on this
    // machine), the others by a server that never answers, so the waiting ones start one after another.
    auto silent = std::make_unique<QTcpServer>();
    ASSERT_TRUE(silent->listen(QHostAddress::LocalHost, 0));
    RemotePictureCache cache = makeCache();
    int failed = 0;
    // This request takes the first slot and the loop below the rest, from 1 up to the maximum less
    // one. Its failure frees the single slot that the stored pictures then pass through.
    cache.retrieveImage(QUrl("https://127.0.0.1:1/refused.png"), [&](auto) { ++failed; });
    for (int slot = 1; slot < RemotePictureCache::maxConcurrentDownloads; ++slot) {
        cache.retrieveImage(QUrl(QString("https://127.0.0.1:%1/slot%2.png").arg(silent->serverPort()).arg(slot)),
                            [&](auto) { ++failed; });
    }
    std::vector<QString> answered;
    // The name is copied into the returned callback, since the parameter is gone by the time the
    // answer comes.
    const auto record = [&](const QString& name) {
        return [&answered, name](const std::expected<Image, PictureCacheError>& answer) {
            EXPECT_TRUE(answer) << name.toStdString();
            answered.push_back(name);
        };
    };
    // When the slot comes free, n1 waits at normal priority, and h1 and then n2 at high, since the
    // last request moved n2 up behind h1. So h1 is served first, then n2 with both its callbacks
    // in the order they were asked, and n1 last although it was asked first.
    cache.retrieveImage(stored("n1.png"), record("n1"));
    cache.retrieveImage(stored("n2.png"), record("n2"));
    cache.retrieveImage(stored("h1.png"), PictureCache::Priority::high, record("h1"));
    cache.retrieveImage(stored("n2.png"), PictureCache::Priority::high, record("n2 again"));

    ASSERT_TRUE(runMainQueueUntil([&] { return answered.size() == 4; }));
    EXPECT_EQ(answered, (std::vector<QString>{"h1", "n2", "n2 again", "n1"}))
        << "the high ones first, in the order asked; an address asked for again at high priority moves up";
    // Taking the server down fails the transfers it kept open. Waiting for all of them matters
    // because their callbacks write to a local of this test.
    silent.reset();
    EXPECT_TRUE(runMainQueueUntil([&] { return failed == RemotePictureCache::maxConcurrentDownloads; }));
}

TEST_F(RemotePictureCacheTest, TheMainThreadKeepsAnsweringWhileAPictureIsReadAndDecoded)
{
    QFile source(QDir(storage()).filePath("a.png"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray picture = source.readAll();
    const QString cacheFolder = QDir(m_home.path()).filePath("cache");
    {
        // The disk folder's copy of the picture below, for the second case.
        RemotePictureCache cache = makeCache();
        ASSERT_TRUE(retrieve(cache, stored("a.png")));
    }
    // The cache picks the names of its copies itself, so the test looks the name up in the folder.
    const QStringList cached = QDir(cacheFolder).entryList(QDir::Files);
    ASSERT_EQ(cached.size(), 1);
    struct Case {
        const char* name;
        QUrl url;
        QString heldPath;
    };
    // In the first row held.png has no copy yet, so its source in the storage folder is read; in
    // the second a.png has one, so the read that blocks is that of the copy.
    const Case cases[] = {
        {"a download", stored("held.png"), QDir(storage()).filePath("held.png")},
        {"a copy in the disk folder", stored("a.png"), QDir(cacheFolder).filePath(cached.front())},
    };
    for (const Case& row : cases) {
        HeldFile held(row.heldPath);
        ASSERT_TRUE(held.made()) << row.name;
        held.releaseLater(picture, std::chrono::milliseconds(1500));
        // A new cache for each row holds no picture in memory that could answer without the
        // blocked read.
        RemotePictureCache cache = makeCache();
        std::optional<std::expected<Image, PictureCacheError>> answer;
        cache.retrieveImage(row.url, [&](auto result) { answer = std::move(result); });
        bool answeredWhileHeld = false;
        // Queued after the request. Had the request read the file on the main thread, this would
        // run only after the file's release, 1.5 s later, and leave the flag false.
        Dispatch::onMain([&] { answeredWhileHeld = !held.released(); });
        ASSERT_TRUE(runMainQueueUntil([&] { return answer.has_value(); })) << row.name;
        EXPECT_TRUE(answeredWhileHeld) << row.name;
        ASSERT_TRUE(*answer) << row.name;
        EXPECT_EQ((*answer)->bitmap().size(), QSize(6, 4)) << row.name;
    }
}

TEST_F(RemotePictureCacheTest, APrefetchOfTenCachedPicturesLeavesTheMainThreadFree)
{
    QFile source(QDir(storage()).filePath("a.png"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray picture = source.readAll();
    QList<QUrl> urls;
    for (int index = 0; index < 10; ++index) {
        const QString name = QString("p%1.png").arg(index);
        ASSERT_TRUE(QFile::copy(source.fileName(), QDir(storage()).filePath(name)));
        urls << stored(name);
    }
    const QDir cacheFolder(QDir(m_home.path()).filePath("cache"));
    {
        RemotePictureCache cache = makeCache();
        // The first start fills the disk folder with one copy for each of the ten addresses, which
        // the count of held files below confirms.
        for (const QUrl& url : urls) {
            ASSERT_TRUE(retrieve(cache, url));
        }
    }
    // GIVEN a second start whose disk copies hold whoever reads them for a while.
    std::vector<std::unique_ptr<HeldFile>> held;
    for (const QString& name : cacheFolder.entryList(QDir::Files)) {
        held.push_back(std::make_unique<HeldFile>(cacheFolder.filePath(name)));
        ASSERT_TRUE(held.back()->made());
        held.back()->releaseLater(picture, std::chrono::milliseconds(1500));
    }
    ASSERT_EQ(held.size(), 10U);
    RemotePictureCache cache = makeCache();
    std::optional<PictureCache::PrefetchProgress> finished;
    cache.prefetch(
        urls, [](const auto&) {}, [&](const auto& progress) { finished = progress; });
    bool answeredWhileHeld = false;
    // Asks that none of the ten be released yet: a single copy read on the main thread would have
    // held this back past its release.
    Dispatch::onMain([&] { answeredWhileHeld = std::ranges::none_of(held, &HeldFile::released); });

    ASSERT_TRUE(runMainQueueUntil([&] { return finished.has_value(); }));
    EXPECT_TRUE(answeredWhileHeld);
    // Skipped covers copies on disk as well as pictures fetched by the same cache: this one has
    // served nothing before.
    EXPECT_EQ(finished->skipped.size(), 10) << "served from the disk folder";
}

TEST_F(RemotePictureCacheTest, APictureThatDripsIsStoppedAtTheOverallDeadline)
{
    QString failure;
    static const auto configuration = HttpsTestServer::makeConfiguration(failure);
    if (!configuration) {
        GTEST_SKIP() << failure.toStdString();
    }
    // A real HTTPS server is needed because the cache refuses plain http addresses before it sends
    // anything.
    HttpsTestServer server(*configuration);
    // A byte every 50 ms never trips the stall timeout: the whole body would take a minute, far past the wait.
    server.setResponse({.body = QByteArray(1200, 'x'), .bytePace = std::chrono::milliseconds(50)});
    RemotePictureCache cache(QDir(m_home.path()).filePath("cache"), LocalStorageFolder(storage()),
                             std::chrono::milliseconds(500), {server.certificate()});
    std::optional<std::expected<Image, PictureCacheError>> answer;
    cache.retrieveImage(server.address().resolved(QUrl("/dripping.png")), [&](auto result) { answer = result; });
    // The whole body takes 1200 x 50 ms = 60 s, so an answer within these 20 s can come only from
    // a transfer that was cut short.
    ASSERT_TRUE(runMainQueueUntil([&] { return answer.has_value(); }, std::chrono::seconds(20)));
    ASSERT_FALSE(*answer);
    EXPECT_EQ(answer->error().kind(), PictureCacheError::Kind::downloadFailed);
}

} // namespace
} // namespace RemotePictureCacheTests
