/*
 * Reads the attribution tokens from a JSON resource into a map and answers lookups from it. A
 * missing or malformed document leaves the map empty, and a case without a usable entry is
 * skipped.
 */
#include "Managers/AdjustEvent.h"

#include "Platform/Foundation/Resources.h"
#include "Platform/Json/StrictJson.h"

#include <map>

namespace {

std::map<AdjustEvent, AdjustEventTokens> loadTokens()
{
    std::map<AdjustEvent, AdjustEventTokens> tokens;
    const auto document = StrictJson::parse(Resources::data(QStringLiteral("AttributionTokens.json")));
    if (!document || !document->is_object()) {
        return tokens;
    }
    for (const AdjustEvent event : allCases<AdjustEvent>()) {
        const auto entry = document->find(rawValue(event).toStdString());
        if (entry == document->end() || !entry->is_object() || !entry->contains("token")) {
            continue;
        }
        const JsonObject fields(*entry);
        tokens[event] = {fields.required<QString>("token"), fields.optional<QString>("first_time_token")};
    }
    return tokens;
}

} // namespace

AdjustEventTokens AdjustEventTokens::of(AdjustEvent event)
{
    // Loaded on the first call and kept for the life of the process, so later lookups read no
    // resource.
    static const std::map<AdjustEvent, AdjustEventTokens> tokens = loadTokens();
    const auto found = tokens.find(event);
    return found == tokens.end() ? AdjustEventTokens{} : found->second;
}
