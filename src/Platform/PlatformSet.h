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
#include "Platform/Device/Console.h"
#include "Platform/Device/Haptics.h"
#include "Platform/Device/MailComposer.h"
#include "Platform/Device/Pasteboard.h"
#include "Platform/Device/PhotoLibrary.h"
#include "Platform/Device/SocialSdk.h"
#include "Platform/Device/StoreReview.h"
#include "Platform/Device/UrlOpener.h"
#include "Platform/Device/UserNotificationCenter.h"
#include "Platform/Faces/FaceDetector.h"
#include "Platform/Logging/LogLibrary.h"
#include "Platform/Media/AudioSession.h"
#include "Platform/Media/VideoPlayer.h"
#include "Platform/Network/HttpClient.h"
#include "Platform/Network/PictureCache.h"
#include "Platform/Video/VideoEncoder.h"

#include <memory>
#include <optional>

// Every platform surface once: the interface and the field that holds it. The platform set, the tests'
// fakes and their reset are written from this list, so a new surface cannot be left out of one of them.
#define CORVEL_PLATFORM_SURFACES(SURFACE)                                                                              \
    SURFACE(LogLibrary, logLibrary)                                                                                    \
    SURFACE(Console, console)                                                                                          \
    SURFACE(CrashReporter, crashReporter)                                                                              \
    SURFACE(Authentication, authentication)                                                                            \
    SURFACE(DocumentDatabase, documentDatabase)                                                                        \
    SURFACE(CallableFunctions, callableFunctions)                                                                      \
    SURFACE(Analytics, analytics)                                                                                      \
    SURFACE(Attribution, attribution)                                                                                  \
    SURFACE(InterstitialAds, interstitialAds)                                                                          \
    SURFACE(RemoteConfigSource, remoteConfig)                                                                          \
    SURFACE(FaceDetector, faceDetector)                                                                                \
    SURFACE(PictureCache, pictureCache)                                                                                \
    SURFACE(VideoEncoderFactory, videoEncoders)                                                                        \
    SURFACE(HttpClient, httpClient)                                                                                    \
    SURFACE(VideoPlayerFactory, videoPlayers)                                                                          \
    SURFACE(AudioSession, audioSession)                                                                                \
    SURFACE(SocialSdk, socialSdk)                                                                                      \
    SURFACE(Haptics, haptics)                                                                                          \
    SURFACE(UrlOpener, urlOpener)                                                                                      \
    SURFACE(MailComposer, mailComposer)                                                                                \
    SURFACE(StoreReview, storeReview)                                                                                  \
    SURFACE(Pasteboard, pasteboard)                                                                                    \
    SURFACE(PhotoLibrary, photoLibrary)                                                                                \
    SURFACE(Camera, camera)                                                                                            \
    SURFACE(UserNotificationCenter, notificationCenter)

// The implementations of every platform surface that the process uses. The application installs the
// desktop and local-backend set at start-up; a test installs fakes. Process-wide singletons read it when
// they are first built.
struct PlatformSet {
#define CORVEL_PLATFORM_FIELD(Interface, name) std::shared_ptr<Interface> name;
    CORVEL_PLATFORM_SURFACES(CORVEL_PLATFORM_FIELD)
#undef CORVEL_PLATFORM_FIELD

    // The set for the running application: spdlog, standard output and the local backend. Its one initialiser
    // names every surface; the build refuses one left out as a missing field.
    static PlatformSet makeDefault();
    // The installed set; the default set is installed on first use when none was. Asked for once the
    // application's installation has ended, it ends the process: the set is never built again.
    static PlatformSet& current();
    // The installed set's log library. The parts of the default set log here while the set is built, to
    // the log library that is built first, so building the set never asks for the set again. Once the
    // application's installation has ended, its log library takes the lines written while the process exits.
    static LogLibrary& log();
    static void install(PlatformSet platform);
    // Asks the default set's long work to end, without waiting: its local functions answer no new call and
    // their handlers stop at their next step, the face detection at its next filter, the landmark model's
    // load at its next chunk. What runs on the threads then ends within a fraction of a second.
    static void requestStop();
    // `requestStop`, then stops the threads the installed parts and Qt's global pool run: the local
    // functions' running handlers are waited for, then the global pool's work is.
    static void stopThreads();
};

// The platform set of the application's run, owned by main's scope. When it goes, while the QApplication
// still exists, it stops the set's threads and destroys whatever only the set holds; the process's exit finds
// no thread of the set to join.
class PlatformSetInstallation {
public:
    // Installs `platform`, or the default set when there is none.
    explicit PlatformSetInstallation(std::optional<PlatformSet> platform = std::nullopt);
    ~PlatformSetInstallation();
    PlatformSetInstallation(const PlatformSetInstallation&) = delete;
    PlatformSetInstallation& operator=(const PlatformSetInstallation&) = delete;
};
