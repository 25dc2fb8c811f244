#pragma once

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <optional>

// An https server on 127.0.0.1 that answers every request with one canned response. Its certificate is
// made for the test run with the openssl command-line tool, so no key is kept in the repository; a client
// trusts it through `certificate()`.
class HttpsTestServer {
public:
    struct Response {
        int status = 200;
        QByteArray body = {};
        // When set, the body follows the headers one byte at each interval, as a server that trickles.
        std::optional<std::chrono::milliseconds> bytePace = std::nullopt;
        // Header lines sent beside the canned ones, each ending in "\r\n" ("Location: …", "Content-Encoding: …").
        QByteArray extraHeaders = {};
        // The body is sent again and again without a length, until the client goes.
        bool endless = false;
    };

    // None when the tool or Qt's TLS backend is missing; `failure` then says which.
    static std::optional<QSslConfiguration> makeConfiguration(QString& failure)
    {
        if (!QSslSocket::supportsSsl()) {
            failure = QStringLiteral("Qt has no TLS backend");
            return std::nullopt;
        }
        QTemporaryDir folder;
        const QString keyPath = folder.filePath("key.pem");
        const QString certificatePath = folder.filePath("certificate.pem");
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                                  "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                                  "-keyout", keyPath, "-out", certificatePath});
        if (!openssl.waitForFinished(30'000) || openssl.exitCode() != 0) {
            failure = QStringLiteral("openssl could not make a certificate: ") + openssl.readAllStandardError();
            return std::nullopt;
        }
        QFile key(keyPath);
        QFile certificate(certificatePath);
        if (!key.open(QIODevice::ReadOnly) || !certificate.open(QIODevice::ReadOnly)) {
            failure = QStringLiteral("the certificate files cannot be read");
            return std::nullopt;
        }
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(QSslCertificate(certificate.readAll()));
        configuration.setPrivateKey(QSslKey(key.readAll(), QSsl::Ec));
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        return configuration;
    }

    explicit HttpsTestServer(const QSslConfiguration& configuration)
    {
        m_server.setSslConfiguration(configuration);
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, [this] { acceptConnections(); });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    QUrl address() const { return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(m_server.serverPort())); }
    QSslCertificate certificate() const { return m_server.sslConfiguration().localCertificate(); }

    void setResponse(Response response) { m_response = std::move(response); }
    // The request lines received so far, e.g. "GET /path HTTP/1.1".
    const QList<QByteArray>& requestLines() const { return m_requestLines; }

private:
    void acceptConnections()
    {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            auto received = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
                received->append(socket->readAll());
                if (!received->contains("\r\n\r\n")) {
                    return;
                }
                m_requestLines.append(received->left(received->indexOf("\r\n")));
                const QByteArray length =
                    m_response.endless ? QByteArray()
                                       : "Content-Length: " + QByteArray::number(m_response.body.size()) + "\r\n";
                const QByteArray headers = "HTTP/1.1 " + QByteArray::number(m_response.status) +
                                           " Canned\r\nContent-Type: text/plain; charset=utf-8\r\n" + length +
                                           m_response.extraHeaders + "Connection: close\r\n\r\n";
                if (m_response.endless) {
                    socket->write(headers);
                    // Another copy once the last one has gone out, so the buffers stay small.
                    auto* pace = new QTimer(socket);
                    QObject::connect(pace, &QTimer::timeout, socket, [socket, body = m_response.body] {
                        auto* tls = qobject_cast<QSslSocket*>(socket);
                        if (socket->bytesToWrite() == 0 && (tls == nullptr || tls->encryptedBytesToWrite() == 0)) {
                            socket->write(body);
                        }
                    });
                    pace->start(1);
                    return;
                }
                if (!m_response.bytePace) {
                    socket->write(headers + m_response.body);
                    socket->disconnectFromHost();
                    return;
                }
                socket->write(headers);
                auto* pace = new QTimer(socket);
                QObject::connect(pace, &QTimer::timeout, socket, [socket, body = m_response.body, sent = 0]() mutable {
                    socket->write(body.mid(sent++, 1));
                    if (sent == body.size()) {
                        socket->disconnectFromHost();
                    }
                });
                pace->start(*m_response.bytePace);
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    QSslServer m_server;
    Response m_response;
    QList<QByteArray> m_requestLines;
};
