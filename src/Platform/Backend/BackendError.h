#pragma once

#include <QString>

// An error of the hosted backend's surfaces, with the kinds the callers tell apart.
class BackendError {
public:
    enum class Code {
        unknown,
        cancelled,
        invalidArgument,
        deadlineExceeded, // a callable did not answer within its timeout
        notFound,
        permissionDenied,
        unavailable, // the backend cannot be reached
        internal,    // the function itself failed; the message is its own
    };

    BackendError(Code code, QString message)
        : m_code(code)
        , m_message(std::move(message))
    {
    }

    Code code() const { return m_code; }
    const QString& message() const { return m_message; }
    QString localizedDescription() const { return m_message; }
    QString domain() const { return QStringLiteral("corvel.backend"); }

    friend bool operator==(const BackendError&, const BackendError&) = default;

private:
    Code m_code;
    QString m_message;
};
