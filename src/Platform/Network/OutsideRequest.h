#pragma once

#include <QList>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QUrl>

#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;

// A request to an outside server: redirects may not leave https, and a transfer that stalls longer than
// `transferTimeout` fails instead of waiting for ever.
inline QNetworkRequest outsideRequest(const QUrl& url, std::chrono::milliseconds transferTimeout)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(static_cast<int>(transferTimeout.count()));
    return request;
}

// Stops `reply` once `deadline` has passed, however steadily its bytes come: a server that sends a byte
// every few seconds never trips the stall timeout and would hold its caller for ever. The stop is logged
// with the address; the reply then finishes with its cancellation error.
void stopAtDeadline(QNetworkReply& reply, std::chrono::milliseconds deadline);

// What bounds a GET to an outside server, beside the rules of outsideRequest.
struct OutsideTransfer {
    std::chrono::milliseconds transferTimeout;
    // The reply is stopped at it (stopAtDeadline).
    std::chrono::milliseconds overallDeadline;
    // More bytes than this abort the reply (stoppedForSize then says so).
    qint64 maxBytes;
    // Trusted beside the system's authorities, for a server with its own one.
    QList<QSslCertificate> trustedCertificates;
};

// Starts the GET of `url` on `network` within `transfer`'s bounds; the reply belongs to the caller.
QNetworkReply* getOutside(QNetworkAccessManager& network, const QUrl& url, const OutsideTransfer& transfer);

// Whether getOutside aborted `reply` for bringing more than its transfer's maxBytes.
bool stoppedForSize(const QNetworkReply& reply);
