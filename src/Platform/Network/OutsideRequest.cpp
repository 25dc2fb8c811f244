/*
 * Starts GETs to outside servers and ends those that run too long or bring too much. getOutside
 * attaches a deadline timer and a byte check to the reply; both stop it through abort, so the
 * caller sees the usual finished signal with an error. Only the size stop leaves a mark, which
 * stoppedForSize reads.
 */
#include "Platform/Network/OutsideRequest.h"

#include "Platform/Logging/LogLibrary.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTimer>

void stopAtDeadline(QNetworkReply& reply, std::chrono::milliseconds deadline)
{
    // The timer belongs to the reply, so it goes with it when the reply ends first.
    QTimer::singleShot(deadline, &reply, [&reply, deadline] {
        // A finished reply can live on until it is deleted, so the timer may still fire; that must
        // not be logged as a stop.
        if (!reply.isRunning()) {
            return;
        }
        Log::error(QStringLiteral("The download of %1 took longer than %2 s and was stopped")
                       .arg(reply.url().toDisplayString())
                       .arg(double(deadline.count()) / 1000.0));
        reply.abort();
    });
}

namespace {
constexpr const char* stoppedForSizeProperty = "corvelStoppedForSize";
} // namespace

QNetworkReply* getOutside(QNetworkAccessManager& network, const QUrl& url, const OutsideTransfer& transfer)
{
    QNetworkRequest request = outsideRequest(url, transfer.transferTimeout);
    if (!transfer.trustedCertificates.isEmpty()) {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificates(transfer.trustedCertificates);
        request.setSslConfiguration(configuration);
    }
    QNetworkReply* reply = network.get(request);
    stopAtDeadline(*reply, transfer.overallDeadline);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, maxBytes = transfer.maxBytes](qint64 received, qint64) {
                         if (received > maxBytes) {
                             // Set before abort, which emits finished at once: a handler of that
                             // signal can already ask stoppedForSize.
                             reply->setProperty(stoppedForSizeProperty, true);
                             reply->abort();
                         }
                     });
    return reply;
}

bool stoppedForSize(const QNetworkReply& reply)
{
    return reply.property(stoppedForSizeProperty).toBool();
}
