#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <expected>
#include <functional>
#include <optional>

// Why a GET gave no accepted answer. A server that answered with a status outside 200 to 299 leaves its
// status and the body it sent; an empty body counts as none.
class HttpError {
public:
    enum class Kind { refusedAddress, transportFailed, unacceptableStatus };

    HttpError(Kind kind, QString message, std::optional<int> statusCode = std::nullopt, QByteArray body = {})
        : m_kind(kind)
        , m_message(std::move(message))
        , m_statusCode(statusCode)
        , m_body(std::move(body))
    {
    }

    Kind kind() const { return m_kind; }
    std::optional<int> statusCode() const { return m_statusCode; }
    // The bytes that came back with the failure; none when nothing came.
    std::optional<QByteArray> body() const { return m_body.isEmpty() ? std::nullopt : std::optional(m_body); }
    QString localizedDescription() const { return m_message; }
    QString domain() const { return QStringLiteral("corvel.HttpError"); }
    int code() const { return static_cast<int>(m_kind); }

private:
    Kind m_kind;
    QString m_message;
    std::optional<int> m_statusCode;
    QByteArray m_body;
};

// Plain GET requests with status validation: only 200 to 299 succeed. Every answer is posted to the main
// queue; used from the main thread.
class HttpClient {
public:
    using Completion = std::function<void(std::expected<QByteArray, HttpError>)>;

    virtual ~HttpClient() = default;
    virtual void get(const QUrl& url, Completion completion) = 0;
};
