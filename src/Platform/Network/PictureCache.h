#pragma once

#include "Platform/Foundation/Image.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <expected>
#include <functional>

// Why a picture could not be given.
class PictureCacheError {
public:
    enum class Kind { refusedAddress, downloadFailed, notAPicture };

    PictureCacheError(Kind kind, QString message)
        : m_kind(kind)
        , m_message(std::move(message))
    {
    }

    Kind kind() const { return m_kind; }
    QString localizedDescription() const { return m_message; }
    QString domain() const { return QStringLiteral("corvel.PictureCacheError"); }
    int code() const { return static_cast<int>(m_kind); }

private:
    Kind m_kind;
    QString m_message;
};

// The remote-picture cache: a picture is served from memory or disk when cached and downloaded (and cached)
// otherwise. Every answer is posted to the main queue; used from the main thread.
class PictureCache {
public:
    using Completion = std::function<void(std::expected<Image, PictureCacheError>)>;
    // The addresses finished so far, each list in finishing order.
    struct PrefetchProgress {
        QList<QUrl> skipped{};
        QList<QUrl> failed{};
        QList<QUrl> completed{};
    };
    using PrefetchHandler = std::function<void(const PrefetchProgress&)>;
    // A download of high priority starts before every waiting one of normal priority.
    enum class Priority { normal, high };

    virtual ~PictureCache() = default;
    virtual void retrieveImage(const QUrl& url, Priority priority, Completion completion) = 0;
    void retrieveImage(const QUrl& url, Completion completion)
    {
        retrieveImage(url, Priority::normal, std::move(completion));
    }
    // Fills the cache with the pictures of `urls`: `progress` after each address (downloaded, failed, or
    // skipped because it was cached), `completion` once all are finished.
    virtual void prefetch(const QList<QUrl>& urls, PrefetchHandler progress, PrefetchHandler completion) = 0;
};
