#pragma once

#include "App/AppManager.h"
#include "Fakes/FakeAnalytics.h"
#include "Fakes/FakeAuthentication.h"
#include "Fakes/FakeCallableFunctions.h"
#include "Fakes/FakeConsole.h"
#include "Fakes/FakeCrashReporter.h"
#include "Fakes/FakeDocumentDatabase.h"
#include "Fakes/FakeLogLibrary.h"
#include "Managers/AnalyticsManager.h"

#include <memory>

// The backend a scene reaches through AppManager and AnalyticsManager, as recording fakes: documents, sign-in,
// callable functions, the console, the analytics sender. What SceneFixture and ThemeRoadServices build on;
// take one of those unless a test needs only the backend without a window or the themed road's surroundings.
struct BackendFakes {
    std::unique_ptr<AppManager> makeAppManager() const
    {
        return std::make_unique<AppManager>(
            std::make_shared<AuthenticationService>(auth, console, "TEAM"),
            std::make_shared<FirestoreService>(logger, documents, console),
            std::make_shared<FunctionsService>(functions, std::make_shared<FakeCrashReporter>(), console), logger);
    }

    // A stored theme that turns one pet picture into a picture.
    static nlohmann::json themeDocument(const std::string& id, const std::string& title,
                                        const std::string& category = "c", bool disabled = false, int order = 0)
    {
        return {{"id", id},
                {"title", title},
                {"cover_img_urls", nlohmann::json::array()},
                {"cover_input_img_urls", nlohmann::json::array()},
                {"input_types", {"pet"}},
                {"output_type", "image"},
                {"requires", ""},
                {"category", category},
                {"disabled", disabled},
                {"order", order}};
    }

    std::shared_ptr<FakeDocumentDatabase> documents = std::make_shared<FakeDocumentDatabase>();
    std::shared_ptr<FakeAuthentication> auth = std::make_shared<FakeAuthentication>();
    std::shared_ptr<FakeConsole> console = std::make_shared<FakeConsole>();
    std::shared_ptr<FakeCallableFunctions> functions = std::make_shared<FakeCallableFunctions>();
    std::shared_ptr<Logger> logger = std::make_shared<Logger>(console, std::make_shared<FakeCrashReporter>());
    std::shared_ptr<FakeAnalytics> analytics = std::make_shared<FakeAnalytics>();
    AnalyticsManager analyticsManager{analytics, std::make_shared<FakeLogLibrary>()};
};
