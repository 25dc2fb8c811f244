/*
 * Reads the settings from a JSON resource leniently: every field is looked up and decoded by
 * itself, so one bad value costs only that field and leaves the others intact.
 */
#include "Services/AppConfiguration.h"

#include "Platform/Foundation/Resources.h"
#include "Platform/Json/StrictJson.h"

namespace {

// An absent key and a value that fails to decode as T end alike in the fallback, so callers cannot
// tell them apart.
template <class T> T valueOr(const nlohmann::json& document, const char* key, T fallback)
{
    const auto found = document.find(key);
    if (found == document.end()) {
        return fallback;
    }
    try {
        return StrictJson::decode<T>(*found, key, KeyDecoding::useKeys);
    } catch (const DecodingError&) {
        return fallback;
    }
}

} // namespace

AppConfiguration AppConfiguration::fromJson(const QByteArray& text)
{
    const auto document = StrictJson::parse(text);
    // Text that does not parse, or whose top level is not an object, gives a configuration with
    // empty strings and a wait of 0.
    if (!document || !document->is_object()) {
        return {};
    }
    return {
        .teamIdentifier = valueOr<QString>(*document, "team_identifier", {}),
        .attributionAppToken = valueOr<QString>(*document, "attribution_app_token", {}),
        .attributionEnvironment = valueOr<QString>(*document, "attribution_environment", {}),
        .trackingConsentWaitSeconds = valueOr<int>(*document, "tracking_consent_wait_seconds", 0),
        .adSdkKey = valueOr<QString>(*document, "ad_sdk_key", {}),
        .interstitialAdUnitId = valueOr<QString>(*document, "interstitial_ad_unit_id", {}),
        .facebookAppId = valueOr<QString>(*document, "facebook_app_id", {}),
        .appStoreHost = valueOr<QString>(*document, "app_store_host", {}),
        .appStoreIdentifier = valueOr<QString>(*document, "app_store_identifier", {}),
    };
}

const AppConfiguration& AppConfiguration::shared()
{
    // The static is initialised on the first call, thread-safely, and the returned reference stays
    // valid until the program exits.
    static const AppConfiguration configuration = fromJson(Resources::data(QStringLiteral("AppConfiguration.json")));
    return configuration;
}
