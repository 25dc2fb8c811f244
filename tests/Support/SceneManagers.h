#pragma once

#include "Fakes/FakePlatform.h"
#include "Managers/AdjustManager.h"
#include "Managers/AnalyticsManager.h"
#include "Managers/FaceVerificationManager.h"
#include "Managers/LoggerManager.h"
#include "Managers/ParentsManager.h"
#include "Managers/UserDefaultsManager.h"
#include "Platform/Settings/SettingsStore.h"
#include "Scenes/MediaPicker/MediaPermissionsManager.h"
#include "Scenes/UploadPicture/UploadPictureViewController.h"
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

    // The upload screen over these managers; it picks from the given source, describes nothing and shows
    // plain tabs unless a test says otherwise.
    UploadPictureViewController::Dependencies uploadDependencies(std::shared_ptr<ImagePickerSource> pickerSource = {})
    {
        return {.parentsManager = parents,
                .faceVerificationManager = faces,
                .userDefaultsManager = userDefaults,
                .adjustManager = adjust,
                .remoteConfigService = remoteConfig,
                .analyticsManager = analytics,
                .mediaPermissionsManager = mediaPermissions,
                .pickerSource = std::move(pickerSource),
                .describePicture = [](const QString&, auto completion) { completion(std::nullopt); },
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
    QMainWindow window;
};
