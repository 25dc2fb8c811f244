/*
 * Reads application details from a JSON resource that is parsed on the first request and kept for
 * the process, so later lookups only search it.
 */
#include "Platform/Foundation/Bundle.h"

#include "Platform/Foundation/Resources.h"
#include "Platform/Json/StrictJson.h"

namespace Bundle {

QString infoString(const QString& key)
{
    static const auto info = StrictJson::parse(Resources::data(QStringLiteral("Info.json")));
    if (!info || !info->is_object()) {
        return {};
    }
    const auto value = info->find(key.toStdString());
    // A number or other non-text value gives an empty string too, since get<std::string> would
    // throw on it.
    return value != info->end() && value->is_string() ? QString::fromStdString(value->get<std::string>()) : QString();
}

QString versionSummary()
{
    return QStringLiteral("%1 %2 (%3)")
        .arg(infoString(QStringLiteral("CFBundleName")), infoString(QStringLiteral("CFBundleShortVersionString")),
             infoString(QStringLiteral("CFBundleVersion")));
}

} // namespace Bundle
