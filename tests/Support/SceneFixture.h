#pragma once

#include "App/AppManager.h"
#include "Fakes/FakeAnalytics.h"
#include "Fakes/FakeAuthentication.h"
#include "Fakes/FakeCallableFunctions.h"
#include "Fakes/FakeConsole.h"
#include "Fakes/FakeCrashReporter.h"
#include "Fakes/FakeDocumentDatabase.h"
#include "Fakes/FakeLogLibrary.h"
#include "Fakes/FakePlatform.h"
#include "Managers/AnalyticsManager.h"
#include "Scenes/Sharing/Social/SocialManager.h"
#include "TestSupport.h"
#include "UIComponents/Framework/ViewController.h"

#include <QMainWindow>

#include <gtest/gtest.h>

// An AppManager over fake backend surfaces with user "u1" signed in, an analytics sender over a recording
// fake, the social services over the platform fakes and a root screen in a window to present from.
class SceneFixture : public testing::Test {
protected:
    void SetUp() override
    {
        FakePlatform::shared().clear();
        auth->setUser(AuthUser{"u1", true});
        appManager = std::make_unique<AppManager>(
            std::make_shared<AuthenticationService>(auth, console, "TEAM"),
            std::make_shared<FirestoreService>(logger, documents, console),
            std::make_shared<FunctionsService>(functions, std::make_shared<FakeCrashReporter>(), console), logger);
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

    static nlohmann::json themeDocument(const std::string& id, const std::string& title)
    {
        return {{"id", id},
                {"title", title},
                {"cover_img_urls", nlohmann::json::array()},
                {"cover_input_img_urls", nlohmann::json::array()},
                {"input_types", {"pet"}},
                {"output_type", "image"},
                {"requires", ""},
                {"category", "c"},
                {"disabled", false},
                {"order", 0}};
    }

    std::vector<QString> eventNames() const { return analytics->eventNames(); }

    std::shared_ptr<FakeDocumentDatabase> documents = std::make_shared<FakeDocumentDatabase>();
    std::shared_ptr<FakeAuthentication> auth = std::make_shared<FakeAuthentication>();
    std::shared_ptr<FakeConsole> console = std::make_shared<FakeConsole>();
    std::shared_ptr<FakeCallableFunctions> functions = std::make_shared<FakeCallableFunctions>();
    std::shared_ptr<Logger> logger = std::make_shared<Logger>(console, std::make_shared<FakeCrashReporter>());
    std::shared_ptr<FakeAnalytics> analytics = std::make_shared<FakeAnalytics>();
    AnalyticsManager analyticsManager{analytics, std::make_shared<FakeLogLibrary>()};
    std::unique_ptr<AppManager> appManager;
    SocialManager socialManager{
        TikTokService(FakePlatform::shared().photoLibrary, FakePlatform::shared().socialSdk,
                      FakePlatform::shared().console),
        SnapService(FakePlatform::shared().socialSdk),
        InstagramService("4829105736218840", FakePlatform::shared().pasteboard, FakePlatform::shared().urlOpener)};
    QMainWindow window;
    ViewController root;
};
