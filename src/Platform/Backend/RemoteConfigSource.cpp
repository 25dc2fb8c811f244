/*
 * Turns a configuration document into a map from key to bytes, and reads a single value back as a
 * flag or a number. Both readings start from the trimmed text, and boolValue falls back on
 * numberValue when no word matches.
 */
#include "Platform/Backend/RemoteConfigSource.h"

#include "Platform/Json/StrictJson.h"

#include <algorithm>
#include <array>

bool RemoteConfigValue::boolValue() const
{
    static const std::array<QString, 5> trueWords{"true", "t", "yes", "y", "on"};
    const QString text = stringValue().trimmed().toLower();
    if (std::find(trueWords.begin(), trueWords.end(), text) != trueWords.end()) {
        return true;
    }
    // "0.5" is true; "off" is no number, reads as 0 and so is false.
    return numberValue() != 0.0;
}

double RemoteConfigValue::numberValue() const
{
    bool isNumber = false;
    const double number = stringValue().trimmed().toDouble(&isNumber);
    return isNumber ? number : 0.0;
}

// One null value refuses the whole document; no partial map is returned.
std::expected<RemoteConfigValues, QString> parseRemoteConfigDocument(const QByteArray& document)
{
    const auto parsed = StrictJson::parse(document);
    if (!parsed) {
        return std::unexpected(parsed.error().text());
    }
    if (!parsed->is_object()) {
        return std::unexpected(QStringLiteral("the document is not an object"));
    }
    RemoteConfigValues values;
    for (auto item = parsed->begin(); item != parsed->end(); ++item) {
        const QString key = QString::fromStdString(item.key());
        const nlohmann::json& value = item.value();
        if (value.is_null()) {
            return std::unexpected(QStringLiteral("the key \"%1\" has no value").arg(key));
        }
        // dump() would keep the quotes around a text, so texts are taken out with get.
        values.insert(key, QByteArray::fromStdString(value.is_string() ? value.get<std::string>() : value.dump()));
    }
    return values;
}

QString RemoteConfigError::localizedDescription() const
{
    return QStringLiteral("The remote configuration could not be fetched: %1").arg(m_reason);
}
