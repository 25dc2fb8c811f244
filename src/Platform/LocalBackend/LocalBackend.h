#pragma once

#include "Platform/Faces/FaceDetector.h"
#include "Platform/LocalBackend/LocalAnalytics.h"
#include "Platform/LocalBackend/LocalAttribution.h"
#include "Platform/LocalBackend/LocalAuthentication.h"
#include "Platform/LocalBackend/LocalCallableFunctions.h"
#include "Platform/LocalBackend/LocalCrashReporter.h"
#include "Platform/LocalBackend/LocalDocumentDatabase.h"
#include "Platform/LocalBackend/LocalInterstitialAds.h"
#include "Platform/LocalBackend/LocalRemoteConfigSource.h"
#include "Platform/LocalBackend/LocalStorageFolder.h"

#include <memory>

// The in-process stand-in for the hosted backend (authentication, documents, callable functions, remote
// configuration, analytics, crash reports), the attribution SDK and the ad SDK: everything lives under
// `<home>/LocalBackend/`, so the app does its whole job without a network.
class LocalBackend {
public:
    // The functions find faces with `faceDetector`, shared with the app so its model is built once; with
    // none, with a detector of their own.
    explicit LocalBackend(std::shared_ptr<FaceDetector> faceDetector = nullptr);

    const std::shared_ptr<LocalAuthentication>& authentication() const { return m_authentication; }
    const std::shared_ptr<LocalDocumentDatabase>& documents() const { return m_documents; }
    const std::shared_ptr<LocalCallableFunctions>& functions() const { return m_functions; }
    const std::shared_ptr<LocalAnalytics>& analytics() const { return m_analytics; }
    const std::shared_ptr<LocalAttribution>& attribution() const { return m_attribution; }
    const std::shared_ptr<LocalInterstitialAds>& interstitialAds() const { return m_interstitialAds; }
    const std::shared_ptr<LocalRemoteConfigSource>& remoteConfig() const { return m_remoteConfig; }
    const std::shared_ptr<LocalCrashReporter>& crashReporter() const { return m_crashReporter; }
    const LocalStorageFolder& storage() const { return m_storage; }

private:
    LocalStorageFolder m_storage;
    std::shared_ptr<LocalAuthentication> m_authentication;
    std::shared_ptr<LocalDocumentDatabase> m_documents;
    std::shared_ptr<LocalCallableFunctions> m_functions;
    std::shared_ptr<LocalAnalytics> m_analytics;
    std::shared_ptr<LocalAttribution> m_attribution;
    std::shared_ptr<LocalInterstitialAds> m_interstitialAds;
    std::shared_ptr<LocalRemoteConfigSource> m_remoteConfig;
    std::shared_ptr<LocalCrashReporter> m_crashReporter;
};
