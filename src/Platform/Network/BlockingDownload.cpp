/*
 * Reads an address into memory while the caller waits. contentsOf sends file addresses to readFile
 * and https ones to fetch, and turns every other scheme, plain http included, into an error. Both
 * readers hold to maxBytes and report a failure as a DownloadError with a readable reason.
 */
#include "Platform/Network/BlockingDownload.h"
#include "Platform/Network/OutsideRequest.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

std::expected<QByteArray, DownloadError> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::unexpected(
            DownloadError(QStringLiteral("The file %1 cannot be read: %2").arg(path, file.errorString())));
    }
    // Checked before reading, so that an oversized file is not loaded; one of exactly maxBytes
    // still passes.
    if (file.size() > BlockingDownload::maxBytes) {
        return std::unexpected(DownloadError(QStringLiteral("The file %1 is too large.").arg(path)));
    }
    return file.readAll();
}

std::expected<QByteArray, DownloadError> fetch(const QUrl& url)
{
    // A manager of its own: it belongs to the calling thread, whose local loop drives the transfer.
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(outsideRequest(url, BlockingDownload::transferTimeout));
    QEventLoop loop;
    bool tooLarge = false;
    // The size is checked as bytes arrive, without relying on an announced length. abort() makes
    // the reply finish, which ends the loop below.
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) {
        if (received > BlockingDownload::maxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    // Comes before the general error, since an aborted reply would only say that it was cancelled.
    if (tooLarge) {
        return std::unexpected(DownloadError(QStringLiteral("The download of %1 is too large.").arg(url.toString())));
    }
    if (reply->error() != QNetworkReply::NoError) {
        return std::unexpected(DownloadError(reply->errorString()));
    }
    return reply->readAll();
}

} // namespace

namespace BlockingDownload {

std::expected<QByteArray, DownloadError> contentsOf(const QUrl& url)
{
    if (url.isLocalFile()) {
        return readFile(url.toLocalFile());
    }
    if (url.scheme() == QLatin1String("https")) {
        return fetch(url);
    }
    return std::unexpected(DownloadError(QStringLiteral("The address %1 cannot be read.").arg(url.toString())));
}

} // namespace BlockingDownload
