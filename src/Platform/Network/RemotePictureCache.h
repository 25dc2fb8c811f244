#pragma once

#include "Platform/Foundation/Dispatch.h"
#include "Platform/LocalBackend/LocalStorageFolder.h"
#include "Platform/Network/NetworkHttpClient.h"
#include "Platform/Network/PictureCache.h"

#include <QCache>
#include <QHash>
#include <QList>
#include <QSslCertificate>

#include <chrono>
#include <deque>
#include <memory>
#include <vector>

class QNetworkAccessManager;

// Pictures from https addresses and from the local backend's storage folder, kept in memory and in a disk
// folder. At most `maxConcurrentDownloads` downloads run at once; requests for an address that is already
// being fetched wait for that download. A download still running at the overall deadline is stopped, as the
// catalogue's is. The main thread never reads or decodes a picture: the disk folder's files and the
// downloaded bytes are read, decoded and written on the global queue, and only the answer comes back.
class RemotePictureCache final : public PictureCache {
public:
    static constexpr int maxConcurrentDownloads = 5;
    static constexpr qint64 maxDownloadBytes = 32 * 1024 * 1024;
    static constexpr int memoryLimitKilobytes = 64 * 1024;
    static constexpr int transferTimeoutMs = 30'000;

    // `storage` is the only folder whose file: addresses are served. `trustedCertificates` are trusted beside
    // the system's authorities, for a server with its own one.
    RemotePictureCache(QString diskFolder, LocalStorageFolder storage,
                       std::chrono::milliseconds overallDeadline = NetworkHttpClient::defaultOverallDeadline,
                       QList<QSslCertificate> trustedCertificates = {});
    ~RemotePictureCache() override;

    using PictureCache::retrieveImage;
    void retrieveImage(const QUrl& url, Priority priority, Completion completion) override;
    void prefetch(const QList<QUrl>& urls, PrefetchHandler progress, PrefetchHandler completion) override;

private:
    using Result = std::expected<Image, PictureCacheError>;
    // The picture and whether it was already cached.
    using Fetched = std::function<void(Result, bool cached)>;

    void fetch(const QUrl& url, Priority priority, Fetched fetched);
    std::expected<void, PictureCacheError> checkAddress(const QUrl& url) const;
    // The disk folder's copy, read and decoded on the global queue; a damaged one is removed and the picture
    // downloaded again.
    void readFromDisk(const QUrl& url, Priority priority);
    void readFromDiskFinished(const QUrl& url, Image image);
    // High before normal, each in the order asked.
    void enqueue(const QUrl& url, Priority priority);
    // A waiting download asked for again at high priority goes ahead of the normal ones.
    void raise(const QUrl& url);
    void startDownloads();
    void download(const QUrl& url);
    // Decodes what `read` gives on the global queue and, when it is a picture, keeps the bytes in the disk
    // folder there too; then finishes the download on the main queue.
    void decodeOffMain(const QString& key, std::function<std::expected<QByteArray, PictureCacheError>()> read);
    void finishDownload(const QString& key, Result result);
    // Every request waiting for `key` gets the answer.
    void answer(const QString& key, const Result& result, bool cached);
    void remember(const QString& key, const Image& image);
    QString diskPath(const QString& key) const;

    QString m_diskFolder;
    LocalStorageFolder m_storage;
    std::chrono::milliseconds m_overallDeadline;
    QList<QSslCertificate> m_trustedCertificates;
    QCache<QString, Image> m_memory;
    QHash<QString, std::vector<Fetched>> m_waiting;
    struct Queued {
        QUrl url;
        Priority priority;
    };
    std::deque<Queued> m_queue;
    // The addresses whose disk copy is being read, with the priority to download them at when it is damaged.
    QHash<QString, Priority> m_readingFromDisk;
    int m_running = 0;
    std::unique_ptr<QNetworkAccessManager> m_network;
    // What the global queue hands back is dropped once the cache is gone.
    Dispatch::Lifetime m_lifetime;
};
