/*
 * Fetches an address and sorts the outcome into its bytes or one of the three kinds of HttpError.
 * get first asks DownloadPolicy, then either reads a local file at once or starts a network
 * transfer, whose finished handler judges the reply. Every outcome goes through deliver, which
 * hands the completion to the main queue instead of calling it in place. The network manager is
 * made for the first transfer and shared by the later ones.
 */
#include "Platform/Network/NetworkHttpClient.h"
#include "Platform/Network/OutsideRequest.h"

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/DownloadPolicy.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

void deliver(HttpClient::Completion completion, std::expected<QByteArray, HttpError> result)
{
    Dispatch::onMain([completion = std::move(completion), result = std::move(result)] { completion(result); });
}

} // namespace

NetworkHttpClient::NetworkHttpClient(LocalStorageFolder storage, QList<QSslCertificate> trustedCertificates,
                                     std::chrono::milliseconds overallDeadline)
    : m_storage(std::move(storage))
    , m_trustedCertificates(std::move(trustedCertificates))
    , m_overallDeadline(overallDeadline)
{
}

NetworkHttpClient::~NetworkHttpClient() = default;

void NetworkHttpClient::get(const QUrl& url, Completion completion)
{
    // Comes before the split into file and network, so a local path that the policy does not allow
    // is refused without being opened.
    if (!DownloadPolicy(m_storage.path()).allows(url)) {
        deliver(std::move(completion),
                std::unexpected(HttpError(HttpError::Kind::refusedAddress,
                                          QStringLiteral("Only https addresses and the local storage folder "
                                                         "are fetched: ") +
                                              url.toDisplayString())));
        return;
    }
    if (url.isLocalFile()) {
        readLocalFile(url, std::move(completion));
        return;
    }
    if (!m_network) {
        m_network = std::make_unique<QNetworkAccessManager>();
    }
    QNetworkReply* reply = getOutside(*m_network, url,
                                      {.transferTimeout = std::chrono::milliseconds(transferTimeoutMs),
                                       .overallDeadline = m_overallDeadline,
                                       .maxBytes = maxBodyBytes,
                                       .trustedCertificates = m_trustedCertificates});
    // The manager is the context of the connection: once it is destroyed, the handler no longer
    // runs.
    QObject::connect(reply, &QNetworkReply::finished, m_network.get(), [reply, completion] {
        // Deletion waits for the event loop, so the reply can still be read throughout this
        // handler.
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // A redirect that was not followed (a loop, or one that leaves https) ends with the redirect's own
        // status, which is not the server's answer.
        const bool redirectRefused = reply->error() == QNetworkReply::TooManyRedirectsError ||
                                     reply->error() == QNetworkReply::InsecureRedirectError;
        // Must precede the general error test: Qt reports a 404 as an error too, and there its
        // status and body would be lost. 200 and 299 pass this test; 199 and 300 do not.
        if (status.isValid() && !redirectRefused && (status.toInt() < 200 || status.toInt() > 299)) {
            deliver(completion, std::unexpected(HttpError(
                                    HttpError::Kind::unacceptableStatus,
                                    QStringLiteral("The server answered with the status %1").arg(status.toInt()),
                                    status.toInt(), reply->readAll())));
            return;
        }
        // Also catches a transfer that broke off after a 200 had come, and one that ended before
        // any status arrived.
        if (reply->error() != QNetworkReply::NoError || !status.isValid()) {
            // A transfer that broke off leaves no body worth reading. One stopped for its size says so, not
            // only that it was cancelled.
            const QString cause =
                stoppedForSize(*reply)
                    ? QStringLiteral("The answer is larger than %1 MiB").arg(maxBodyBytes / (1024 * 1024))
                    : reply->errorString();
            deliver(completion, std::unexpected(HttpError(HttpError::Kind::transportFailed, cause)));
            return;
        }
        deliver(completion, reply->readAll());
    });
}

// Reads on the calling thread, before get returns; only the completion is put off. A file that
// cannot be read counts as transportFailed, with no status and no body.
void NetworkHttpClient::readLocalFile(const QUrl& url, Completion completion) const
{
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) {
        deliver(std::move(completion),
                std::unexpected(HttpError(HttpError::Kind::transportFailed, file.errorString())));
        return;
    }
    // Tested before reading, so that an oversized file is not loaded; exactly maxBodyBytes still
    // passes.
    if (file.size() > maxBodyBytes) {
        deliver(std::move(completion),
                std::unexpected(HttpError(HttpError::Kind::transportFailed, QStringLiteral("The file is too large"))));
        return;
    }
    deliver(std::move(completion), file.readAll());
}
