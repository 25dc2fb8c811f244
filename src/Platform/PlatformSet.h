#pragma once

#include "Platform/Backend/Analytics.h"
#include "Platform/Backend/Attribution.h"
#include "Platform/Backend/Authentication.h"
#include "Platform/Backend/CallableFunctions.h"
#include "Platform/Backend/CrashReporter.h"
#include "Platform/Backend/DocumentDatabase.h"
#include "Platform/Backend/InterstitialAds.h"
#include "Platform/Backend/RemoteConfigSource.h"
#include "Platform/Camera/Camera.h"
#include "Platform/Console.h"
#include "Platform/FaceDetector.h"
#include "Platform/Haptics.h"
#include "Platform/HttpClient.h"
#include "Platform/Logging/LogLibrary.h"
#include "Platform/MailComposer.h"
#include "Platform/Media/AudioSession.h"
#include "Platform/Media/VideoPlayer.h"
#include "Platform/Pasteboard.h"
#include "Platform/PhotoLibrary.h"
#include "Platform/PictureCache.h"
#include "Platform/SocialSdk.h"
#include "Platform/StoreReview.h"
#include "Platform/UrlOpener.h"
#include "Platform/UserNotificationCenter.h"
#include "Platform/Video/VideoEncoder.h"

#include <memory>

// The implementations of every platform surface that the process uses. The application installs the
// desktop and local-backend set at start-up; a test installs fakes. Process-wide singletons read it when
// they are first built.
struct PlatformSet {
    std::shared_ptr<LogLibrary> logLibrary;
    std::shared_ptr<Console> console;
    std::shared_ptr<CrashReporter> crashReporter;
    std::shared_ptr<Authentication> authentication;
    std::shared_ptr<DocumentDatabase> documentDatabase;
    std::shared_ptr<CallableFunctions> callableFunctions;
    std::shared_ptr<Analytics> analytics;
    std::shared_ptr<Attribution> attribution;
    std::shared_ptr<InterstitialAds> interstitialAds;
    std::shared_ptr<RemoteConfigSource> remoteConfig;
    std::shared_ptr<FaceDetector> faceDetector;
    std::shared_ptr<PictureCache> pictureCache;
    std::shared_ptr<VideoEncoderFactory> videoEncoders;
    std::shared_ptr<HttpClient> httpClient;
    std::shared_ptr<VideoPlayerFactory> videoPlayers;
    std::shared_ptr<AudioSession> audioSession;
    std::shared_ptr<SocialSdk> socialSdk;
    std::shared_ptr<Haptics> haptics;
    std::shared_ptr<UrlOpener> urlOpener;
    std::shared_ptr<MailComposer> mailComposer;
    std::shared_ptr<StoreReview> storeReview;
    std::shared_ptr<Pasteboard> pasteboard;
    std::shared_ptr<PhotoLibrary> photoLibrary;
    std::shared_ptr<Camera> camera;
    std::shared_ptr<UserNotificationCenter> notificationCenter;

    // The set for the running application: spdlog, standard output and the local backend.
    static PlatformSet makeDefault();
    // The installed set; the default set is installed on first use when none was.
    static PlatformSet& current();
    // The installed set's log library. The parts of the default set log here while the set is built, to
    // the log library that is built first, so building the set never asks for the set again.
    static LogLibrary& log();
    static void install(PlatformSet platform);
};
