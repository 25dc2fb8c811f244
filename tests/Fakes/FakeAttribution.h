/*
 * Stores attribution calls in public vectors and answers the tracking request with a status the
 * test sets beforehand. Being initialized is not a flag of its own: it follows from having a
 * stored configuration, so clear() also undoes it, while trackingStatus stays.
 */
#pragma once

#include "Platform/Backend/Attribution.h"
#include "Platform/Foundation/Dispatch.h"

#include <vector>

class FakeAttribution final : public Attribution {
public:
    void initialize(const AttributionConfig& configuration) override { configs.push_back(configuration); }
    bool isInitialized() const override { return !configs.empty(); }
    void trackEvent(const QString& eventToken) override { trackedTokens.push_back(eventToken); }
    void addGlobalCallbackParameter(const QString& key, const QString& value) override
    {
        globalCallbackParameters.emplace_back(key, value);
    }
    TrackingStatus trackingAuthorizationStatus() const override { return trackingStatus; }
    void requestTrackingAuthorization(std::function<void(TrackingStatus)> completion) override
    {
        /* The status is copied when the request is made, so changing trackingStatus afterwards
           does not alter this answer. */
        Dispatch::onMain([completion = std::move(completion), status = trackingStatus] { completion(status); });
    }

    /* After repeated initialization the latest configuration's delegate is the one returned;
       before any, null. */
    AttributionDelegate* delegate() const { return configs.empty() ? nullptr : configs.back().delegate; }
    void clear()
    {
        configs.clear();
        trackedTokens.clear();
        globalCallbackParameters.clear();
    }

    std::vector<AttributionConfig> configs;
    std::vector<QString> trackedTokens;
    std::vector<std::pair<QString, QString>> globalCallbackParameters;
    TrackingStatus trackingStatus = 3;
};
