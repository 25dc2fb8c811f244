#pragma once

#include "Fakes/FakePlatform.h"
#include "Scenes/Sharing/Social/SocialManager.h"
#include "Support/BackendFakes.h"
#include "TestSupport.h"
#include "UIComponents/Framework/ViewController.h"

#include <QMainWindow>

#include <gtest/gtest.h>

// The backend fakes behind a real AppManager with user "u1" signed in and its generations loaded, the social
// services over the platform fakes and a root screen in a window to present from: for the themed screens that
// present from a root (results, theme inputs). Themed screens built one by one over documents a test sets first
// take ThemeRoadServices; the two-parent road's screens take SceneManagers, ParentsAndCelebrities or
// ResultScreensHarness.
class SceneFixture : public testing::Test, protected BackendFakes {
protected:
    void SetUp() override
    {
        FakePlatform::shared().clear();
        auth->setUser(AuthUser{"u1", true});
        appManager = makeAppManager();
        window.setCentralWidget(root.view());
        window.resize(400, 800);
        window.show();
        ASSERT_TRUE(runMainQueueUntil([&] { return appManager->generations().has_value(); }));
    }

    static nlohmann::json generationDocument(const std::string& id, const std::string& themeId,
                                             const std::string& status, std::int64_t createdMicros,
                                             std::optional<std::string> url = std::nullopt)
    {
        nlohmann::json document = {{"id", id},         {"theme_id", themeId},
                                   {"type", "theme"},  {"user_id", "u1"},
                                   {"status", status}, {"created_at", {{"$timestamp", createdMicros}}}};
        if (url) {
            document["url"] = *url;
        }
        return document;
    }

    std::vector<QString> eventNames() const { return analytics->eventNames(); }

    std::unique_ptr<AppManager> appManager;
    SocialManager socialManager{
        TikTokService(FakePlatform::shared().photoLibrary, FakePlatform::shared().socialSdk,
                      FakePlatform::shared().console),
        SnapService(FakePlatform::shared().socialSdk),
        InstagramService("4829105736218840", FakePlatform::shared().pasteboard, FakePlatform::shared().urlOpener)};
    QMainWindow window;
    ViewController root;
};
