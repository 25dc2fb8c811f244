#pragma once

#include "App/AppManager.h"
#include "Fakes/FakeAlertPresenter.h"
#include "Fakes/FakeAnalytics.h"
#include "Fakes/FakeAuthentication.h"
#include "Fakes/FakeCallableFunctions.h"
#include "Fakes/FakeConsole.h"
#include "Fakes/FakeCrashReporter.h"
#include "Fakes/FakeDocumentDatabase.h"
#include "Fakes/FakeLogLibrary.h"
#include "Fakes/FakePictureCache.h"
#include "Managers/AnalyticsManager.h"
#include "Scenes/ThemeInputs/ThemeEnvironment.h"
#include "TestSupport.h"

#include <memory>

// A real AppManager and AnalyticsManager over fakes of the backend, as the theme road's screens get them.
struct ThemeRoadServices {
    std::shared_ptr<FakeDocumentDatabase> documents = std::make_shared<FakeDocumentDatabase>();
    std::shared_ptr<FakeAuthentication> auth = std::make_shared<FakeAuthentication>();
    std::shared_ptr<FakeConsole> console = std::make_shared<FakeConsole>();
    std::shared_ptr<FakeCallableFunctions> functions = std::make_shared<FakeCallableFunctions>();
    std::shared_ptr<Logger> logger = std::make_shared<Logger>(console, std::make_shared<FakeCrashReporter>());
    std::shared_ptr<FakeAnalytics> analytics = std::make_shared<FakeAnalytics>();
    AnalyticsManager analyticsManager{analytics, std::make_shared<FakeLogLibrary>()};
    std::shared_ptr<FakePictureCache> pictureCache = std::make_shared<FakePictureCache>();
    std::shared_ptr<FakeAlertPresenter> alertPresenter = std::make_shared<FakeAlertPresenter>();

    std::unique_ptr<AppManager> makeAppManager() const
    {
        return std::make_unique<AppManager>(
            std::make_shared<AuthenticationService>(auth, console, "TEAM"),
            std::make_shared<FirestoreService>(logger, documents, console),
            std::make_shared<FunctionsService>(functions, std::make_shared<FakeCrashReporter>(), console), logger);
    }

    // The road's surroundings over these fakes; the camera, photo library and URL handlers are the
    // process's (the platform fakes the test main installs).
    ThemeEnvironment environment(AppManager& appManager, SocialManager& socialManager)
    {
        ThemeEnvironment environment = ThemeEnvironment::standard(appManager, socialManager);
        return {.appManager = appManager,
                .analyticsManager = analyticsManager,
                .socialManager = socialManager,
                .pictureCache = pictureCache,
                .alerts = alertPresenter,
                .camera = environment.camera,
                .photoLibrary = environment.photoLibrary,
                .urlOpener = environment.urlOpener,
                .celebrities = [] { return std::vector<Celebrity>{}; }};
    }

    // The events sent so far, each with its "theme" property ("-" when it has none).
    std::vector<std::pair<QString, QString>> eventsWithTheme() const
    {
        std::vector<std::pair<QString, QString>> events;
        for (const auto& event : analytics->events()) {
            const bool hasTheme = event.parameters && event.parameters->contains("theme");
            events.emplace_back(event.name,
                                hasTheme ? QString::fromStdString(event.parameters->at("theme")) : QStringLiteral("-"));
        }
        return events;
    }
};

inline GenerationTheme themeOf(const QString& id, std::vector<InputType> inputTypes, const QString& category = "c",
                               bool disabled = false)
{
    GenerationTheme theme;
    theme.id = id;
    theme.title = id + " title";
    theme.inputTypes = std::move(inputTypes);
    theme.category = category;
    theme.disabled = disabled;
    return theme;
}
