#include "Services/RemoteConfigService.h"

#include "Platform/Foundation/Resources.h"
#include "Platform/Json/JsonCoder.h"
#include "Platform/Logging/LogLibrary.h"
#include "Platform/PlatformSet.h"

#include <QPointer>

#include <cmath>

RemoteConfigService::RemoteConfigService(std::shared_ptr<RemoteConfigSource> remoteConfig,
                                         std::shared_ptr<Console> console)
    : m_remoteConfig(std::move(remoteConfig))
    , m_console(std::move(console))
{
    const auto defaults = parseRemoteConfigDocument(Resources::data(QString::fromLatin1(defaultsResource)));
    if (defaults) {
        m_remoteConfig->setDefaults(*defaults);
    } else {
        Log::error(
            QStringLiteral("The built-in remote configuration defaults cannot be read: %1").arg(defaults.error()));
    }

    // Announced values are not activated here: they take effect at the next activation.
    m_updateRegistration =
        m_remoteConfig->addOnConfigUpdateListener([self = QPointer(this)](const std::expected<void, AnyError>&) {
            if (self) {
                self->markInitRemoteConfigFetched();
                self->tellDelegate();
            }
        });
}

RemoteConfigService::~RemoteConfigService()
{
    m_remoteConfig->removeUpdateListener(m_updateRegistration);
}

RemoteConfigService& RemoteConfigService::shared()
{
    static RemoteConfigService instance(PlatformSet::current().remoteConfig, PlatformSet::current().console);
    return instance;
}

void RemoteConfigService::fetchAndActivate(bool markFetched, FetchCompletion completion)
{
    auto fail = [console = m_console, completion](const AnyError& error) {
        console->print(error.localizedDescription());
        completion(false, error);
    };
    // The source is held by the callbacks, so the operation ends and completes even without the service.
    m_remoteConfig->fetch([self = QPointer(this), remoteConfig = m_remoteConfig, markFetched, completion,
                           fail](const std::expected<void, AnyError>& fetched) {
        if (!fetched) {
            fail(fetched.error());
            return;
        }
        remoteConfig->activate([self, markFetched, completion, fail](const std::expected<bool, AnyError>& activated) {
            if (!activated) {
                fail(activated.error());
                return;
            }
            if (self) {
                self->tellDelegate();
                if (markFetched) {
                    self->markInitRemoteConfigFetched();
                }
            }
            completion(true, std::nullopt);
        });
    });
}

QString RemoteConfigService::string(const QString& key) const
{
    return m_remoteConfig->configValue(key).stringValue();
}

bool RemoteConfigService::boolean(const QString& key) const
{
    return m_remoteConfig->configValue(key).boolValue();
}

qint64 RemoteConfigService::integer(const QString& key) const
{
    // A number read as an integer drops its fraction; one outside the integer range reads as 0.
    const double number = std::trunc(m_remoteConfig->configValue(key).numberValue());
    constexpr double range = 9223372036854775808.0; // 2^63
    return number >= -range && number < range ? static_cast<qint64>(number) : 0;
}

QByteArray RemoteConfigService::data(const QString& key) const
{
    return m_remoteConfig->configValue(key).dataValue();
}

std::optional<QStringList> RemoteConfigService::decodeTexts(const QString& key) const
{
    const auto decoded = JsonDecoder::decode<std::vector<QString>>(data(key));
    if (!decoded) {
        return std::nullopt;
    }
    return QStringList(decoded->begin(), decoded->end());
}

QStringList RemoteConfigService::highlightedCelebrities() const
{
    return decodeTexts(QString::fromLatin1(highlightedCelebritiesKey)).value_or(QStringList());
}

QStringList RemoteConfigService::sharingSocials() const
{
    const auto socials = decodeTexts(QString::fromLatin1(sharingSocialsKey));
    if (!socials || socials->isEmpty()) {
        return {QString::fromLatin1(fallbackSocial)};
    }
    return *socials;
}

void RemoteConfigService::markInitRemoteConfigFetched()
{
    if (m_initRemoteConfigFetched) {
        return;
    }
    m_initRemoteConfigFetched = true;
    emit initRemoteConfigFetchedChanged(true);
}

void RemoteConfigService::tellDelegate() const
{
    if (const auto delegate = m_delegate.lock()) {
        delegate->remoteConfigDidUpdate();
    }
}
