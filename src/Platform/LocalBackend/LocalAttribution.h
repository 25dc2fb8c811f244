#pragma once

#include "Platform/Backend/Attribution.h"
#include "Platform/Foundation/JsonLinesFile.h"

#include <atomic>

// Attribution kept on this machine: initialisation, events and callback parameters are appended to
// `<home>/LocalBackend/attribution.jsonl`; the delegate hears of each tracked session and event. The
// desktop has no tracking-consent prompt: the answer is "denied" unless one is stored in
// `<home>/LocalBackend/tracking-consent`.
class LocalAttribution final : public Attribution {
public:
    explicit LocalAttribution(const QString& folderPath = defaultFolderPath());

    static QString defaultFolderPath();

    void initialize(const AttributionConfig& config) override;
    bool isInitialized() const override { return m_initialized; }
    void trackEvent(const QString& eventToken) override;
    void addGlobalCallbackParameter(const QString& key, const QString& value) override;
    TrackingStatus trackingAuthorizationStatus() const override { return m_trackingStatus; }
    void requestTrackingAuthorization(std::function<void(TrackingStatus)> completion) override;

private:
    JsonLinesFile m_file;
    TrackingStatus m_trackingStatus;
    std::atomic<bool> m_initialized = false;
    std::atomic<AttributionDelegate*> m_delegate = nullptr;
};
