#pragma once

#include "Platform/Backend/Analytics.h"
#include "Platform/Logging/LogLibrary.h"

#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The one door through which every event, the analytics user id and the user properties reach the
// analytics SDK. Each send is also written to the log. Keeps no state; safe from any thread.
class AnalyticsManager {
public:
    // Event properties: a JSON object of string keys.
    using Properties = nlohmann::json;
    using UserProperties = std::vector<std::pair<QString, QString>>;

    AnalyticsManager(std::shared_ptr<Analytics> analytics, std::shared_ptr<LogLibrary> logLibrary);
    static AnalyticsManager& shared();

    // Absent properties reach the SDK as absent, not as an empty object. The log lines of both carry the
    // place in this class that writes them, whoever the caller.
    void send(const QString& event, const std::optional<Properties>& properties = std::nullopt);
    void unifyIdentity(const QString& withID);
    // Sets each pair in the given order.
    void setUserProperties(const UserProperties& properties);

    // The dictionary description the log lines use: [:] when empty, else ["key": value, ...].
    static QString describe(const std::optional<Properties>& properties);

private:
    std::shared_ptr<Analytics> m_analytics;
    std::shared_ptr<LogLibrary> m_logLibrary;
};
