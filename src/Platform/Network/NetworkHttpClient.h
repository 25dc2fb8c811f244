#pragma once

#include "Platform/LocalBackend/LocalStorageFolder.h"
#include "Platform/Network/HttpClient.h"

#include <QList>
#include <QSslCertificate>

#include <chrono>

#include <memory>

class QNetworkAccessManager;

// GET over https, and reads of files inside the local backend's storage folder; every other address is
// refused. Redirects may not leave https, a body over `maxBodyBytes` fails the request, and so does a
// transfer that stalls for `transferTimeoutMs` or is still running at the overall deadline.
class NetworkHttpClient final : public HttpClient {
public:
    static constexpr qint64 maxBodyBytes = 64 * 1024 * 1024;
    static constexpr int transferTimeoutMs = 30'000;
    // Far above what the catalogue or a picture takes on a slow connection; the launch waits this long at most.
    static constexpr std::chrono::milliseconds defaultOverallDeadline{60'000};

    // `trustedCertificates` are trusted beside the system's authorities, for a server with its own one.
    explicit NetworkHttpClient(LocalStorageFolder storage, QList<QSslCertificate> trustedCertificates = {},
                               std::chrono::milliseconds overallDeadline = defaultOverallDeadline);
    ~NetworkHttpClient() override;

    void get(const QUrl& url, Completion completion) override;

private:
    void readLocalFile(const QUrl& url, Completion completion) const;

    LocalStorageFolder m_storage;
    QList<QSslCertificate> m_trustedCertificates;
    std::chrono::milliseconds m_overallDeadline;
    std::unique_ptr<QNetworkAccessManager> m_network;
};
