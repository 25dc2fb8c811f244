#pragma once

#include <QString>

// Why the object database could not be opened, or why a read or write failed.
class DatabaseError {
public:
    enum class Kind { cannotOpen, newerSchemaVersion, operationFailed };

    DatabaseError(Kind kind, QString message)
        : m_kind(kind)
        , m_message(std::move(message))
    {
    }

    Kind kind() const { return m_kind; }
    QString localizedDescription() const { return m_message; }
    QString domain() const { return QStringLiteral("corvel.DatabaseError"); }
    int code() const { return static_cast<int>(m_kind); }

private:
    Kind m_kind;
    QString m_message;
};
