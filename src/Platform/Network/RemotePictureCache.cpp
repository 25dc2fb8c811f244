/*
 * Serves pictures from memory, then from the disk folder, then by download, and shares one piece
 * of work among all requests for the same address. fetch files each request in m_waiting under its
 * address key; the first one starts the disk read or the queued download, and answer empties the
 * entry for all of them. The maps, the queue and m_running are touched on the main thread only, so
 * they need no lock. Work on the global queue gets copies of what it needs and posts its result
 * back, where the lifetime watch is checked before any member is used.
 */
#include "Platform/Network/RemotePictureCache.h"
#include "Platform/Network/OutsideRequest.h"

#include "Platform/Foundation/DownloadPolicy.h"

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileSystem.h"
#include "Platform/Logging/LogLibrary.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

// The one spelling of an address under which memory, waiting requests and disk files are filed.
// Changing it orphans the files already in the disk folder, since diskPath hashes it.
QString keyOf(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded);
}

PictureCacheError refused(const QUrl& url)
{
    return {PictureCacheError::Kind::refusedAddress,
            QStringLiteral("Pictures are only fetched from https addresses and the local storage folder: ") +
                url.toDisplayString()};
}

} // namespace

RemotePictureCache::RemotePictureCache(QString diskFolder, LocalStorageFolder storage,
                                       std::chrono::milliseconds overallDeadline,
                                       QList<QSslCertificate> trustedCertificates)
    : m_diskFolder(std::move(diskFolder))
    , m_storage(std::move(storage))
    , m_overallDeadline(overallDeadline)
    , m_trustedCertificates(std::move(trustedCertificates))
    , m_memory(memoryLimitKilobytes)
{
    // A file in the folder's place would cost every picture a download, at every start.
    if (const QString aside = FileSystem::makeFolder(m_diskFolder); !aside.isEmpty()) {
        Log::error(QStringLiteral(
                       "The picture cache %1 was a file or a symbolic link; moved to %2, and the folder was made anew")
                       .arg(m_diskFolder, aside));
    }
}

RemotePictureCache::~RemotePictureCache() = default;

void RemotePictureCache::retrieveImage(const QUrl& url, Priority priority, Completion completion)
{
    fetch(url, priority, [completion = std::move(completion)](Result result, bool) { completion(std::move(result)); });
}

void RemotePictureCache::prefetch(const QList<QUrl>& urls, PrefetchHandler progress, PrefetchHandler completion)
{
    // Shared by the handlers of one prefetch call and freed with the last of them.
    struct Run {
        PrefetchProgress progress;
        qsizetype remaining = 0;
    };
    auto run = std::make_shared<Run>();
    run->remaining = urls.size();
    // With no address no handler would ever run, so the completion is posted here.
    if (urls.isEmpty()) {
        Dispatch::onMain([run, completion] { completion(run->progress); });
        return;
    }
    for (const QUrl& url : urls) {
        // Each entry of the list counts, duplicates too: with one cached, one refused and one
        // downloaded address, remaining goes from 3 to 0 and skipped, failed and completed get one
        // each. The last address is reported to progress before completion runs.
        fetch(url, Priority::normal, [run, url, progress, completion](Result result, bool wasCached) {
            (wasCached ? run->progress.skipped : result ? run->progress.completed : run->progress.failed).append(url);
            progress(run->progress);
            if (--run->remaining == 0) {
                completion(run->progress);
            }
        });
    }
}

void RemotePictureCache::fetch(const QUrl& url, Priority priority, Fetched fetched)
{
    // Answers this request alone, without m_waiting. It copies the callback, so it may only be
    // used before the callback is moved into the waiting list below.
    const auto deliver = [&fetched](Result result, bool wasCached) {
        Dispatch::onMain([fetched, result = std::move(result), wasCached] { fetched(result, wasCached); });
    };
    if (auto allowed = checkAddress(url); !allowed) {
        deliver(std::unexpected(allowed.error()), false);
        return;
    }
    const QString key = keyOf(url);
    if (const Image* image = m_memory.object(key)) {
        deliver(*image, true);
        return;
    }
    auto& waiting = m_waiting[key];
    waiting.push_back(std::move(fetched));
    // The entry exists from the first request until answer takes it, so a second callback means
    // that a disk read, a queued download or a running one will answer both. Only the priority can
    // still matter.
    if (waiting.size() > 1) {
        if (priority == Priority::high) {
            raise(url);
        }
        return;
    }
    if (QFileInfo::exists(diskPath(key))) {
        readFromDisk(url, priority);
        return;
    }
    enqueue(url, priority);
    startDownloads();
}

void RemotePictureCache::readFromDisk(const QUrl& url, Priority priority)
{
    const QString key = keyOf(url);
    m_readingFromDisk.insert(key, priority);
    Dispatch::onGlobal([this, watch = m_lifetime.watch(), url, path = diskPath(key)] {
        QFile file(path);
        Image image = file.open(QIODevice::ReadOnly) ? Image::decode(file.readAll()) : Image();
        // Closed before the removal below, because Windows does not remove a file that is open.
        file.close();
        if (image.isNull()) {
            // A damaged cache file is dropped and the picture fetched again.
            QFile::remove(path);
        }
        Dispatch::onMain([this, watch, url, image = std::move(image)] {
            // Tested on the main queue, where the cache is also used, and before the first use of
            // a member: the cache may have gone while the file was read.
            if (!watch.expired()) {
                readFromDiskFinished(url, image);
            }
        });
    });
}

void RemotePictureCache::readFromDiskFinished(const QUrl& url, Image image)
{
    const QString key = keyOf(url);
    // Taken now, not at the start of the read, because raise may have changed it meanwhile. It
    // counts only when the picture must be downloaded after all.
    const Priority priority = m_readingFromDisk.take(key);
    if (image.isNull()) {
        enqueue(url, priority);
        startDownloads();
        return;
    }
    remember(key, image);
    answer(key, image, true);
}

void RemotePictureCache::enqueue(const QUrl& url, Priority priority)
{
    // A high request goes before the first normal one, behind earlier high ones: H1 N1 N2 becomes
    // H1 H2 N1 N2. With no normal one waiting, find gives the end.
    const auto place =
        priority == Priority::high ? std::ranges::find(m_queue, Priority::normal, &Queued::priority) : m_queue.end();
    m_queue.insert(place, Queued{url, priority});
}

void RemotePictureCache::raise(const QUrl& url)
{
    // Not in the queue yet; the new priority is kept for a download that a damaged file would
    // cause.
    if (const auto reading = m_readingFromDisk.find(keyOf(url)); reading != m_readingFromDisk.end()) {
        *reading = Priority::high;
        return;
    }
    // Not found: its download already runs.
    const auto waiting = std::ranges::find(m_queue, url, &Queued::url);
    if (waiting == m_queue.end() || waiting->priority == Priority::high) {
        return;
    }
    // Erased and queued anew, so it lands behind the high ones already waiting.
    m_queue.erase(waiting);
    enqueue(url, Priority::high);
}

std::expected<void, PictureCacheError> RemotePictureCache::checkAddress(const QUrl& url) const
{
    if (DownloadPolicy(m_storage.path()).allows(url)) {
        return {};
    }
    return std::unexpected(refused(url));
}

void RemotePictureCache::startDownloads()
{
    // Called after each enqueue and after each finished download, so a free slot never stays idle
    // while an address waits. With five running, a sixth address stays queued until finishDownload
    // frees a slot.
    while (m_running < maxConcurrentDownloads && !m_queue.empty()) {
        const QUrl url = m_queue.front().url;
        m_queue.pop_front();
        ++m_running;
        download(url);
    }
}

void RemotePictureCache::download(const QUrl& url)
{
    const QString key = keyOf(url);
    // A file of the storage folder takes a download slot and gets a disk copy like a remote
    // picture, but needs no network manager.
    if (url.isLocalFile()) {
        decodeOffMain(key, [path = url.toLocalFile()]() -> std::expected<QByteArray, PictureCacheError> {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                return std::unexpected(PictureCacheError(PictureCacheError::Kind::downloadFailed, file.errorString()));
            }
            return file.read(maxDownloadBytes);
        });
        return;
    }
    if (!m_network) {
        m_network = std::make_unique<QNetworkAccessManager>();
    }
    QNetworkReply* reply = getOutside(*m_network, url,
                                      {.transferTimeout = std::chrono::milliseconds(transferTimeoutMs),
                                       .overallDeadline = m_overallDeadline,
                                       .maxBytes = maxDownloadBytes,
                                       .trustedCertificates = m_trustedCertificates});
    // The manager is the connection's context: it goes with the cache, and the handler, which uses
    // this, can then no longer run.
    QObject::connect(reply, &QNetworkReply::finished, m_network.get(), [this, reply, key] {
        // Deleted later, since the reply is still emitting the signal that runs this handler.
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            finishDownload(
                key, std::unexpected(PictureCacheError(PictureCacheError::Kind::downloadFailed, reply->errorString())));
            return;
        }
        decodeOffMain(key,
                      [bytes = reply->readAll()]() -> std::expected<QByteArray, PictureCacheError> { return bytes; });
    });
}

void RemotePictureCache::decodeOffMain(const QString& key,
                                       std::function<std::expected<QByteArray, PictureCacheError>()> read)
{
    Dispatch::onGlobal([this, watch = m_lifetime.watch(), key, path = diskPath(key), read = std::move(read)] {
        const auto bytes = read();
        Result result =
            std::unexpected(bytes ? PictureCacheError(PictureCacheError::Kind::notAPicture,
                                                      QStringLiteral("The downloaded data is not a picture"))
                                  : bytes.error());
        if (bytes) {
            // Decoded before it is stored, so data that is no picture never reaches the disk
            // folder. The bytes are kept as received, and readFromDisk decodes them the same way.
            if (Image image = Image::decode(*bytes); !image.isNull()) {
                // A cache file that cannot be written only costs a later download.
                (void)FileSystem::writeAtomically(path, *bytes);
                result = std::move(image);
            }
        }
        Dispatch::onMain([this, watch, key, result = std::move(result)] {
            if (!watch.expired()) {
                finishDownload(key, result);
            }
        });
    });
}

void RemotePictureCache::finishDownload(const QString& key, Result result)
{
    // The slot is held through decoding and writing, not just the transfer. Every call of download
    // must lead here exactly once, or the count drifts and the queue stalls or exceeds its limit.
    --m_running;
    if (result) {
        remember(key, *result);
    }
    answer(key, result, false);
    startDownloads();
}

void RemotePictureCache::answer(const QString& key, const Result& result, bool cached)
{
    // take removes the entry before any callback runs, so a later request for the address starts
    // afresh, and after a failure tries again. Each callback is posted, so none runs in the middle
    // of this class's bookkeeping.
    for (auto& fetched : m_waiting.take(key)) {
        Dispatch::onMain([fetched = std::move(fetched), result, cached] { fetched(result, cached); });
    }
}

void RemotePictureCache::remember(const QString& key, const Image& image)
{
    // The cost is the decoded size, not the file's: a bitmap of 4,000,000 bytes counts as 3906, so
    // 16 such pictures fit in the limit of 65536. At least 1, so that tiny pictures are not free.
    // QCache owns the new Image and deletes it at once if it alone exceeds the limit.
    const auto kilobytes = std::max<qsizetype>(1, image.bitmap().sizeInBytes() / 1024);
    m_memory.insert(key, new Image(image), kilobytes);
}

QString RemotePictureCache::diskPath(const QString& key) const
{
    // A hash gives a file name of 64 hex digits whatever the address's length or characters, such
    // as slashes.
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(m_diskFolder).filePath(QString::fromLatin1(digest));
}
