#pragma once

#include "Fakes/FakeAnalytics.h"
#include "Fakes/FakeAttribution.h"
#include "Fakes/FakeAuthentication.h"
#include "Fakes/FakeCallableFunctions.h"
#include "Fakes/FakeCamera.h"
#include "Fakes/FakeConsole.h"
#include "Fakes/FakeCrashReporter.h"
#include "Fakes/FakeDocumentDatabase.h"
#include "Fakes/FakeFaceDetector.h"
#include "Fakes/FakeHaptics.h"
#include "Fakes/FakeHttpClient.h"
#include "Fakes/FakeInterstitialAds.h"
#include "Fakes/FakeLogLibrary.h"
#include "Fakes/FakeMailComposer.h"
#include "Fakes/FakePictureCache.h"
#include "Fakes/FakeRemoteConfigSource.h"
#include "Fakes/FakeSharingPlatform.h"
#include "Fakes/FakeSocialSdk.h"
#include "Fakes/FakeStoreReview.h"
#include "Fakes/FakeUrlOpener.h"
#include "Fakes/FakeUserNotificationCenter.h"
#include "Fakes/FakeVideoEncoder.h"
#include "Fakes/FakeVideoPlayer.h"
#include "Platform/PlatformSet.h"

#include <memory>

// The recording fakes the whole test run installs as its platform; a test reads or clears them.
struct FakePlatform {
    std::shared_ptr<FakeLogLibrary> logLibrary = std::make_shared<FakeLogLibrary>();
    std::shared_ptr<FakeConsole> console = std::make_shared<FakeConsole>();
    std::shared_ptr<FakeCrashReporter> crashReporter = std::make_shared<FakeCrashReporter>();
    std::shared_ptr<FakeAuthentication> authentication = std::make_shared<FakeAuthentication>();
    std::shared_ptr<FakeDocumentDatabase> documentDatabase = std::make_shared<FakeDocumentDatabase>();
    std::shared_ptr<FakeCallableFunctions> callableFunctions = std::make_shared<FakeCallableFunctions>();
    std::shared_ptr<FakeAnalytics> analytics = std::make_shared<FakeAnalytics>();
    std::shared_ptr<FakeAttribution> attribution = std::make_shared<FakeAttribution>();
    std::shared_ptr<FakeInterstitialAds> interstitialAds = std::make_shared<FakeInterstitialAds>();
    std::shared_ptr<FakeRemoteConfigSource> remoteConfig = std::make_shared<FakeRemoteConfigSource>();
    std::shared_ptr<FakeFaceDetector> faceDetector = std::make_shared<FakeFaceDetector>();
    std::shared_ptr<FakePictureCache> pictureCache = std::make_shared<FakePictureCache>();
    std::shared_ptr<FakeVideoEncoderFactory> videoEncoders = std::make_shared<FakeVideoEncoderFactory>();
    std::shared_ptr<FakeSocialSdk> socialSdk = std::make_shared<FakeSocialSdk>();
    std::shared_ptr<FakeHttpClient> httpClient = std::make_shared<FakeHttpClient>();
    std::shared_ptr<FakeVideoPlayerFactory> videoPlayers = std::make_shared<FakeVideoPlayerFactory>();
    std::shared_ptr<FakeAudioSession> audioSession = std::make_shared<FakeAudioSession>();
    std::shared_ptr<FakeHaptics> haptics = std::make_shared<FakeHaptics>();
    std::shared_ptr<FakeUrlOpener> urlOpener = std::make_shared<FakeUrlOpener>();
    std::shared_ptr<FakeMailComposer> mailComposer = std::make_shared<FakeMailComposer>();
    std::shared_ptr<FakeStoreReview> storeReview = std::make_shared<FakeStoreReview>();
    std::shared_ptr<FakePasteboard> pasteboard = std::make_shared<FakePasteboard>();
    std::shared_ptr<FakePhotoLibrary> photoLibrary = std::make_shared<FakePhotoLibrary>();
    std::shared_ptr<FakeCamera> camera = std::make_shared<FakeCamera>();
    std::shared_ptr<FakeUserNotificationCenter> notificationCenter = std::make_shared<FakeUserNotificationCenter>();

    static FakePlatform& shared()
    {
        static FakePlatform platform;
        return platform;
    }

    // The platform set made of these fakes.
    PlatformSet platformSet() const
    {
        const FakePlatform& fakes = *this;
        return PlatformSet{
            .logLibrary = fakes.logLibrary,
            .console = fakes.console,
            .crashReporter = fakes.crashReporter,
            .authentication = fakes.authentication,
            .documentDatabase = fakes.documentDatabase,
            .callableFunctions = fakes.callableFunctions,
            .analytics = fakes.analytics,
            .attribution = fakes.attribution,
            .interstitialAds = fakes.interstitialAds,
            .remoteConfig = fakes.remoteConfig,
            .faceDetector = fakes.faceDetector,
            .pictureCache = fakes.pictureCache,
            .videoEncoders = fakes.videoEncoders,
            .httpClient = fakes.httpClient,
            .videoPlayers = fakes.videoPlayers,
            .audioSession = fakes.audioSession,
            .socialSdk = fakes.socialSdk,
            .haptics = fakes.haptics,
            .urlOpener = fakes.urlOpener,
            .mailComposer = fakes.mailComposer,
            .storeReview = fakes.storeReview,
            .pasteboard = fakes.pasteboard,
            .photoLibrary = fakes.photoLibrary,
            .camera = fakes.camera,
            .notificationCenter = fakes.notificationCenter,
        };
    }

    static void install() { PlatformSet::install(shared().platformSet()); }

    void clear()
    {
        logLibrary->clear();
        console->clear();
        crashReporter->clear();
        analytics->clear();
        attribution->clear();
        remoteConfig->clear();
        faceDetector->clear();
        videoEncoders->clear();
        httpClient->clear();
        videoPlayers->clear();
        audioSession->clear();
        haptics->clear();
        urlOpener->clear();
        mailComposer->clear();
        storeReview->clear();
        pasteboard->clear();
        photoLibrary->clear();
        camera->clear();
        notificationCenter->clear();
    }
};
