#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <optional>

// The attribution SDK's callbacks; each passes the SDK's record, or none.
class AttributionDelegate {
public:
    virtual ~AttributionDelegate() = default;
    virtual void attributionChanged(const std::optional<nlohmann::json>& attribution) = 0;
    virtual void eventTrackingSucceeded(const std::optional<nlohmann::json>& success) = 0;
    virtual void eventTrackingFailed(const std::optional<nlohmann::json>& failure) = 0;
    virtual void sessionTrackingSucceeded(const std::optional<nlohmann::json>& success) = 0;
    virtual void sessionTrackingFailed(const std::optional<nlohmann::json>& failure) = 0;
};

struct AttributionConfig {
    QString appToken;
    QString environment; // "production" or "sandbox"
    std::chrono::seconds trackingConsentWait{0};
    // Held weakly by the caller's contract: it must outlive the SDK's use or be cleared.
    AttributionDelegate* delegate = nullptr;
};

// The mobile attribution SDK: events by token, a global callback parameter and the tracking-consent
// question. Callbacks are posted to the main queue.
class Attribution {
public:
    // 0 not determined, 1 restricted, 2 denied, 3 authorised.
    using TrackingStatus = unsigned int;

    virtual ~Attribution() = default;
    virtual void initialize(const AttributionConfig& config) = 0;
    virtual bool isInitialized() const = 0;
    virtual void trackEvent(const QString& eventToken) = 0;
    virtual void addGlobalCallbackParameter(const QString& key, const QString& value) = 0;
    virtual TrackingStatus trackingAuthorizationStatus() const = 0;
    virtual void requestTrackingAuthorization(std::function<void(TrackingStatus)> completion) = 0;
};
