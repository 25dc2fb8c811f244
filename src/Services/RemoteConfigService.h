#pragma once

#include "Platform/Backend/RemoteConfigSource.h"
#include "Platform/Device/Console.h"
#include "Platform/Foundation/Error.h"
#include "Services/RemoteConfigServiceDelegate.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The remote configuration over the built-in defaults of the "DefaultConfig" resource. Fetched and
// activated once at start-up; update announcements are listened to, and newer values take effect at the
// next activation. Keys are read where they are used, through the typed getters; the two JSON-valued
// keys are decoded here.
class RemoteConfigService final : public QObject {
    Q_OBJECT

public:
    static constexpr auto defaultsResource = "DefaultConfig.json";
    static constexpr auto highlightedCelebritiesKey = "highlighted_celebrities";
    static constexpr auto sharingSocialsKey = "sharing_socials";
    static constexpr auto fallbackSocial = "instagram";

    // How a key is read, as the kind of its built-in default says; texts are never of another kind.
    enum class ValueKind { boolean, integer, textList };

    using FetchCompletion = std::function<void(bool success, std::optional<AnyError> error)>;

    // Installs the defaults and registers the update listener.
    RemoteConfigService(std::shared_ptr<RemoteConfigSource> remoteConfig, std::shared_ptr<Console> console);
    ~RemoteConfigService() override;
    static RemoteConfigService& shared();

    RemoteConfigSource& remoteConfig() const { return *m_remoteConfig; }

    std::weak_ptr<RemoteConfigServiceDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<RemoteConfigServiceDelegate> delegate) { m_delegate = std::move(delegate); }

    // True once a start-up fetch-and-activate succeeded or an update was announced; never false again.
    bool initRemoteConfigFetched() const { return m_initRemoteConfigFetched; }

    // Fetches and activates the remote values; `markFetched` lets success set initRemoteConfigFetched.
    // The completion is called once, on the main queue. A failure is printed and keeps the values that
    // were active before.
    void fetchAndActivate(bool markFetched, FetchCompletion completion);

    // The key's value: the active one, else the default, else "", false, 0 or empty data.
    QString string(const QString& key) const;
    bool boolean(const QString& key) const;
    qint64 integer(const QString& key) const;
    QByteArray data(const QString& key) const;

    // The names of "highlighted_celebrities"; empty when the value does not decode.
    QStringList highlightedCelebrities() const;
    // The names of "sharing_socials"; only "instagram" when the value does not decode or is empty.
    QStringList sharingSocials() const;

signals:
    void initRemoteConfigFetchedChanged(bool initRemoteConfigFetched);

private:
    void markInitRemoteConfigFetched();
    void tellDelegate() const;
    std::optional<QStringList> decodeTexts(const QString& key) const;
    // One log line for each value that does not read as its key's kind, and for a chance outside 0 to 100.
    void logValuesThatReadAsAnotherKind() const;

    std::shared_ptr<RemoteConfigSource> m_remoteConfig;
    std::shared_ptr<Console> m_console;
    std::weak_ptr<RemoteConfigServiceDelegate> m_delegate;
    bool m_initRemoteConfigFetched = false;
    int m_updateRegistration = 0;
    std::vector<std::pair<QString, ValueKind>> m_defaultKinds;
};
