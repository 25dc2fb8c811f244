/*
 * Reads configuration values by key as text, flag, integer or data, with fetched values lying over
 * built-in defaults. The constructor installs the defaults, notes the kind of each and registers
 * for update announcements; fetchAndActivate then fetches, activates, checks new values against
 * those kinds, tells the delegate and completes. The getters ask the source on each call and keep
 * no copy, so a read reflects what is active at that moment. Callbacks watch the service through a
 * QPointer, since the source is shared and may outlive it.
 */
#include "Services/RemoteConfigService.h"

#include "Platform/Foundation/Resources.h"
#include "Platform/Json/JsonCoder.h"
#include "Platform/Json/StrictJson.h"
#include "Platform/Logging/LogLibrary.h"
#include "Platform/PlatformSet.h"

#include <QPointer>

#include <array>
#include <cmath>

namespace {

// The chance, in percent, that a drawn baby is a boy; outside 0 to 100 it is read as it stands.
constexpr auto probabilityBabyIsMaleKey = "proba_baby_is_male";

// Decides which defaults are checked later. A default of 50 is noted as an integer; texts,
// fractions such as 0.5, objects and null give no kind and are left out. An array counts as a text
// list whatever its elements are.
std::optional<RemoteConfigService::ValueKind> kindOf(const nlohmann::json& value)
{
    using enum RemoteConfigService::ValueKind;
    if (value.is_boolean()) {
        return boolean;
    }
    if (value.is_number_integer()) {
        return integer;
    }
    if (value.is_array()) {
        return textList;
    }
    return std::nullopt;
}

// Tells whether the text looks like a flag, not which one it is; the meaning comes from boolValue.
// Case and outer spaces are ignored: " Yes " and "0" pass, "maybe" and an empty text do not.
bool readsAsBoolean(const RemoteConfigValue& value)
{
    static const std::array<QString, 10> words{"true", "t", "yes", "y", "on", "false", "f", "no", "n", "off"};
    bool isNumber = false;
    const QString text = value.stringValue().trimmed().toLower();
    text.toDouble(&isNumber);
    return isNumber || std::ranges::find(words, text) != words.end();
}

// Judges the number rather than its spelling: "12", "12.0" and "1e3" pass, "12.5" and "abc" do
// not.
bool readsAsInteger(const RemoteConfigValue& value)
{
    bool isNumber = false;
    const double number = value.stringValue().trimmed().toDouble(&isNumber);
    return isNumber && std::trunc(number) == number;
}

} // namespace

RemoteConfigService::RemoteConfigService(std::shared_ptr<RemoteConfigSource> remoteConfig,
                                         std::shared_ptr<Console> console)
    : m_remoteConfig(std::move(remoteConfig))
    , m_console(std::move(console))
{
    const QByteArray defaultsDocument = Resources::data(QString::fromLatin1(defaultsResource));
    const auto defaults = parseRemoteConfigDocument(defaultsDocument);
    if (defaults) {
        m_remoteConfig->setDefaults(*defaults);
        // Valid JSON, as it just parsed: the kind of each default is the kind its key is read as.
        const nlohmann::json document = StrictJson::parse(defaultsDocument).value();
        for (auto item = document.begin(); item != document.end(); ++item) {
            if (const auto kind = kindOf(item.value())) {
                m_defaultKinds.emplace_back(QString::fromStdString(item.key()), *kind);
            }
        }
    } else {
        // Construction goes on without defaults: m_defaultKinds stays empty, so the kind check has
        // no entries to walk, and the listener is still registered.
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
    // The source is shared and can live on, so the registration must not stay behind in it.
    m_remoteConfig->removeUpdateListener(m_updateRegistration);
}

RemoteConfigService& RemoteConfigService::shared()
{
    // Built on the first call from the platform set current at that time; a set installed later
    // does not reach this instance.
    static RemoteConfigService instance(PlatformSet::current().remoteConfig, PlatformSet::current().console);
    return instance;
}

void RemoteConfigService::fetchAndActivate(bool markFetched, FetchCompletion completion)
{
    // Captures the console instead of the service, so a failure is still printed and completed
    // once the service is gone.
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
            // A false result is a success that brought nothing new: the check is skipped so that
            // the same log lines are not repeated, while the delegate and the completion are still
            // served.
            if (self && *activated) {
                self->logValuesThatReadAsAnotherKind();
            }
            if (self) {
                // The delegate hears first, then the fetched flag and its signal, then the
                // completion, which can therefore rely on both having happened.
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
    // 2^63 is exact as a double while 2^63 - 1 is not, so the upper test is strict and the lower
    // one includes its bound. Without the test the cast would be undefined for large numbers. 12.9
    // gives 12, -12.9 gives -12, 1e19 gives 0, and NaN fails both comparisons and gives 0.
    constexpr double range = 9223372036854775808.0; // 2^63
    return number >= -range && number < range ? static_cast<qint64>(number) : 0;
}

QByteArray RemoteConfigService::data(const QString& key) const
{
    return m_remoteConfig->configValue(key).dataValue();
}

std::optional<QStringList> RemoteConfigService::decodeTexts(const QString& key) const
{
    // No list and an empty list stay distinct, so each caller can choose its own fallback and the
    // log check can tell a broken value from an empty one.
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
    // An empty list decodes, so it needs its own test; it falls back like a broken value but is
    // not reported in the log.
    if (!socials || socials->isEmpty()) {
        return {QString::fromLatin1(fallbackSocial)};
    }
    return *socials;
}

void RemoteConfigService::logValuesThatReadAsAnotherKind() const
{
    // A value of another kind keeps the meaning the readers give it (false, 0, the list's fallback); the log
    // says so once per activation that brought it, so a wrong remote-config.json does not go unnoticed.
    for (const auto& [key, kind] : m_defaultKinds) {
        const RemoteConfigValue value = m_remoteConfig->configValue(key);
        const auto report = [&](const char* expected, const QString& readsAs) {
            // The value is cut to 80 bytes to keep the line short. All four texts go into a single
            // arg call, so a "%3" inside a value is not taken for a placeholder.
            Log::error(QStringLiteral("The remote configuration value \"%1\" is %2, not %3; it reads as %4")
                           .arg(key, '"' + QString::fromUtf8(value.dataValue().left(80)) + '"', QLatin1String(expected),
                                readsAs));
        };
        switch (kind) {
        case ValueKind::boolean:
            if (!readsAsBoolean(value)) {
                report("a flag", value.boolValue() ? QStringLiteral("true") : QStringLiteral("false"));
            }
            break;
        case ValueKind::integer:
            if (!readsAsInteger(value)) {
                // Goes through the getter itself, so the log shows the very number that callers
                // receive.
                report("an integer", QString::number(integer(key)));
            }
            break;
        case ValueKind::textList:
            if (!decodeTexts(key)) {
                // Repeats the fallbacks of sharingSocials and highlightedCelebrities; a change to
                // either must be made here too.
                report("a JSON list of texts", key == QLatin1String(sharingSocialsKey)
                                                   ? QStringLiteral("[\"%1\"]").arg(QLatin1String(fallbackSocial))
                                                   : QStringLiteral("an empty list"));
            }
            break;
        }
    }
    // Checked outside the loop, so it does not depend on a default being noted for this key. 0 and
    // 100 pass; -1 and 101 are logged.
    const qint64 probability = integer(QString::fromLatin1(probabilityBabyIsMaleKey));
    if (probability < 0 || probability > 100) {
        Log::error(QStringLiteral("The remote configuration value \"%1\" is %2, outside 0 to 100; below 0 every "
                                  "drawn baby is a girl, above 100 every one is a boy")
                       .arg(QLatin1String(probabilityBabyIsMaleKey))
                       .arg(probability));
    }
}

void RemoteConfigService::markInitRemoteConfigFetched()
{
    if (m_initRemoteConfigFetched) {
        return;
    }
    // Set before the signal, so a slot that reads the flag sees true and one that leads back here
    // returns at once.
    m_initRemoteConfigFetched = true;
    emit initRemoteConfigFetchedChanged(true);
}

void RemoteConfigService::tellDelegate() const
{
    // Locking keeps the delegate alive during the call; when none is set or it is gone, nothing
    // happens.
    if (const auto delegate = m_delegate.lock()) {
        delegate->remoteConfigDidUpdate();
    }
}
