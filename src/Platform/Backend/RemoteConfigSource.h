#pragma once

#include "Platform/Foundation/Error.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <expected>
#include <functional>

// One value of the remote configuration, held as data and read as the caller needs it. A key found
// nowhere has the static value: empty data, so "", false and 0.
class RemoteConfigValue {
public:
    RemoteConfigValue() = default;
    explicit RemoteConfigValue(QByteArray data)
        : m_data(std::move(data))
    {
    }

    QString stringValue() const { return QString::fromUtf8(m_data); }
    // "true", "t", "yes", "y", "on" (any letter case) or a non-zero number.
    bool boolValue() const;
    // The text read as a number; 0 when it is not one.
    double numberValue() const;
    const QByteArray& dataValue() const { return m_data; }

private:
    QByteArray m_data;
};

using RemoteConfigValues = QMap<QString, QByteArray>;

// Reads a configuration document: one JSON object whose keys are the configuration keys. Texts are taken
// as they are, flags and numbers as their JSON text, arrays and objects as compact JSON text (so a
// JSON-valued key may be written either as JSON or as a text holding JSON). Null values are refused.
std::expected<RemoteConfigValues, QString> parseRemoteConfigDocument(const QByteArray& document);

// The failure of a fetch: the remote values could not be read.
class RemoteConfigError {
public:
    explicit RemoteConfigError(QString reason)
        : m_reason(std::move(reason))
    {
    }
    QString localizedDescription() const;
    QString domain() const { return QStringLiteral("corvel.RemoteConfigError"); }

private:
    QString m_reason;
};

// The backend's remote configuration: built-in defaults under the active values of the last activation,
// a fetch that brings newer values without applying them, and an update listener. Completions and
// listener calls are posted to the main queue.
class RemoteConfigSource {
public:
    using FetchCompletion = std::function<void(std::expected<void, AnyError>)>;
    // Tells whether the activation changed the active values.
    using ActivateCompletion = std::function<void(std::expected<bool, AnyError>)>;
    // Called on every announcement: newer values are waiting for the next activation, or an error.
    using UpdateListener = std::function<void(std::expected<void, AnyError>)>;

    virtual ~RemoteConfigSource() = default;

    virtual void setDefaults(const RemoteConfigValues& defaults) = 0;
    // The active value, else the default, else the static value.
    virtual RemoteConfigValue configValue(const QString& key) const = 0;
    virtual void fetch(FetchCompletion completion) = 0;
    virtual void activate(ActivateCompletion completion) = 0;
    // Returns the registration to pass to removeUpdateListener.
    virtual int addOnConfigUpdateListener(UpdateListener listener) = 0;
    virtual void removeUpdateListener(int registration) = 0;
};
