#pragma once

#include "Platform/LocalBackend/LocalStorageFolder.h"
#include "Platform/Network/PictureCache.h"

#include <QCache>
#include <QHash>

#include <deque>
#include <memory>
#include <vector>

class QNetworkAccessManager;

// Pictures from https addresses and from the local backend's storage folder, kept in memory and in a disk
// folder. At most `maxConcurrentDownloads` downloads run at once; requests for an address that is already
// being fetched wait for that download.
class RemotePictureCache final : public PictureCache {
public:
    static constexpr int maxConcurrentDownloads = 5;
    static constexpr qint64 maxDownloadBytes = 32 * 1024 * 1024;
    static constexpr int memoryLimitKilobytes = 64 * 1024;
    static constexpr int transferTimeoutMs = 30'000;

    // `storage` is the only folder whose file: addresses are served.
    RemotePictureCache(QString diskFolder, LocalStorageFolder storage);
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
    std::optional<Image> cached(const QString& key);
    // High before normal, each in the order asked.
    void enqueue(const QUrl& url, Priority priority);
    // A waiting download asked for again at high priority goes ahead of the normal ones.
    void raise(const QUrl& url);
    void startDownloads();
    void download(const QUrl& url);
    void finishDownload(const QString& key, std::expected<QByteArray, PictureCacheError> bytes);
    void remember(const QString& key, const Image& image);
    QString diskPath(const QString& key) const;

    QString m_diskFolder;
    LocalStorageFolder m_storage;
    QCache<QString, Image> m_memory;
    QHash<QString, std::vector<Fetched>> m_waiting;
    struct Queued {
        QUrl url;
        Priority priority;
    };
    std::deque<Queued> m_queue;
    int m_running = 0;
    std::unique_ptr<QNetworkAccessManager> m_network;
};
