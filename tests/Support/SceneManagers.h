#pragma once

#include "Fakes/FakePlatform.h"
#include "Managers/AdjustManager.h"
#include "Managers/AnalyticsManager.h"
#include "Managers/Baby/GenerationHarness.h"
#include "Managers/FaceVerificationManager.h"
#include "Managers/LoggerManager.h"
#include "Managers/ParentsManager.h"
#include "Managers/UserDefaultsManager.h"
#include "Platform/Settings/SettingsStore.h"
#include "Scenes/MediaPicker/MediaPermissionsManager.h"
#include "Scenes/UploadPicture/UploadPictureViewController.h"
#include "Services/FunctionsService.h"
#include "Services/RemoteConfigService.h"
#include "UIComponents/Framework/AnimationTiming.h"

#include <QDir>
#include <QMainWindow>
#include <QTemporaryDir>

#include <vector>

// The managers a two-parent screen takes, over the recording fakes and settings of its own, and a phone-sized
// window that shows a controller; animations and timers run a hundred times faster. For the screens before the
// generation (onboarding, upload, media picker, generating); the choose-parents and celebrity screens take
// ParentsAndCelebrities, the result screens ResultScreensHarness, the themed road SceneFixture.
struct SceneManagers {
    SceneManagers()
    {
        FakePlatform::shared().clear();
        AnimationTiming::speedFactor = 0.01;
    }
    ~SceneManagers()
    {
        window.takeCentralWidget();
        AnimationTiming::speedFactor = 1.0;
    }

    void show(ViewController& controller)
    {
        window.setCentralWidget(controller.view());
        window.resize(390, 844);
        window.show();
    }

    std::vector<QString> eventNames() const { return FakePlatform::shared().analytics->eventNames(); }

    // The upload screen over these managers; it picks from the given source, gets no description (the
    // functions answer nothing unless a test scripts them) and shows plain tabs unless a test says otherwise.
    UploadPictureViewController::Dependencies uploadDependencies(std::shared_ptr<ImagePickerSource> pickerSource = {})
    {
        return {.parentsManager = parents,
                .userDefaultsManager = userDefaults,
                .adjustManager = adjust,
                .remoteConfigService = remoteConfig,
                .analyticsManager = analytics,
                .mediaPermissionsManager = mediaPermissions,
                .babyGenerationManager = *generation.manager,
                .pickerSource = std::move(pickerSource),
                .faceVerificationManager = faces,
                .functionsService = functionsService,
                .makeMainTabs = [](AnalyticsManager&) { return std::make_unique<ViewController>(); }};
    }

    QTemporaryDir folder;
    UserDefaultsManager userDefaults{std::make_shared<SettingsStore>(QDir(folder.path()).filePath("settings.json"))};
    AnalyticsManager analytics{FakePlatform::shared().analytics, FakePlatform::shared().logLibrary};
    AdjustManager adjust{userDefaults, analytics, FakePlatform::shared().attribution};
    ObjectDatabase realm = std::move(*ObjectDatabase::open({QDir(folder.path()).filePath("default.realm"), 4}));
    ParentsManager parents{realm, LoggerManager::shared()};
    FaceVerificationManager faces{FakePlatform::shared().faceDetector};
    std::shared_ptr<FakeRemoteConfigSource> remoteConfigSource = std::make_shared<FakeRemoteConfigSource>();
    RemoteConfigService remoteConfig{remoteConfigSource, std::make_shared<FakeConsole>()};
    MediaPermissionsManager mediaPermissions{analytics};
    // Callable functions of these managers alone, so no other test's calls or answers show here.
    std::shared_ptr<FakeCallableFunctions> functions = std::make_shared<FakeCallableFunctions>();
    FunctionsService functionsService{functions, FakePlatform::shared().crashReporter, FakePlatform::shared().console};
    // The generation manager decodes the descriptions.
    GenerationHarness generation{functions, FakePlatform::shared().documentDatabase,
                                 FakePlatform::shared().videoEncoders, 0.1};
    QMainWindow window;
};
