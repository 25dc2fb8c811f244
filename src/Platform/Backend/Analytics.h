#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// The backend's analytics: events with optional parameters, the user id and user properties. Safe from
// any thread.
class Analytics {
public:
    virtual ~Analytics() = default;
    // Absent parameters and an empty object are different events.
    virtual void logEvent(const QString& name, const std::optional<nlohmann::json>& parameters) = 0;
    virtual void setUserId(const QString& userId) = 0;
    virtual void setUserProperty(const QString& name, const QString& value) = 0;
    // This installation's analytics id; none until the analytics store exists.
    virtual std::optional<QString> appInstanceId() const = 0;
};
