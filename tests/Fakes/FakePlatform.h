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
#define CORVEL_FAKE_FIELD(Interface, name) std::shared_ptr<Fake##Interface> name = std::make_shared<Fake##Interface>();
    CORVEL_PLATFORM_SURFACES(CORVEL_FAKE_FIELD)
#undef CORVEL_FAKE_FIELD

    static FakePlatform& shared()
    {
        static FakePlatform platform;
        return platform;
    }

    // The platform set made of these fakes.
    PlatformSet platformSet() const
    {
#define CORVEL_FAKE_SURFACE(Interface, name) .name = name,
        return PlatformSet{CORVEL_PLATFORM_SURFACES(CORVEL_FAKE_SURFACE)};
#undef CORVEL_FAKE_SURFACE
    }

    static void install()
    {
        PlatformSet::install(shared().platformSet());
    }

    // Forgets what every fake recorded; the state a test sets up (scripted answers, stored documents, a
    // picture's answer) stays. Every fake has a clear(), so one that records cannot be skipped unnoticed.
    void clear()
    {
#define CORVEL_CLEAR_FAKE(Interface, name) name->clear();
        CORVEL_PLATFORM_SURFACES(CORVEL_CLEAR_FAKE)
#undef CORVEL_CLEAR_FAKE
    }
};
