#pragma once

#include "Fakes/FakeAlertPresenter.h"
#include "Fakes/FakePictureCache.h"
#include "Scenes/ThemeInputs/ThemeEnvironment.h"
#include "Support/BackendFakes.h"
#include "TestSupport.h"

#include <memory>

// The backend fakes with the picture cache and alerts the themed road's screens take, for tests that build
// those screens one by one and make their AppManager when their documents are in place. Screens presented
// from a root in a window with a signed-in user take SceneFixture.
struct ThemeRoadServices : BackendFakes {
    std::shared_ptr<FakePictureCache> pictureCache = std::make_shared<FakePictureCache>();
    std::shared_ptr<FakeAlertPresenter> alertPresenter = std::make_shared<FakeAlertPresenter>();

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
