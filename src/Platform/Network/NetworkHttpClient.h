#pragma once

#include "Platform/LocalBackend/LocalStorageFolder.h"
#include "Platform/Network/HttpClient.h"

#include <QList>
#include <QSslCertificate>

#include <memory>

class QNetworkAccessManager;

// GET over https, and reads of files inside the local backend's storage folder; every other address is
// refused. Redirects may not leave https, and a body over `maxBodyBytes` fails the request.
class NetworkHttpClient final : public HttpClient {
public:
    static constexpr qint64 maxBodyBytes = 64 * 1024 * 1024;
    static constexpr int transferTimeoutMs = 30'000;

    // `trustedCertificates` are trusted beside the system's authorities, for a server with its own one.
    explicit NetworkHttpClient(LocalStorageFolder storage, QList<QSslCertificate> trustedCertificates = {});
    ~NetworkHttpClient() override;

    void get(const QUrl& url, Completion completion) override;

private:
    void readLocalFile(const QUrl& url, Completion completion) const;

    LocalStorageFolder m_storage;
    QList<QSslCertificate> m_trustedCertificates;
    std::unique_ptr<QNetworkAccessManager> m_network;
};
