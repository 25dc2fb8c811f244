#pragma once

#include "Models/SelectedParent.h"
#include "Platform/Foundation/Image.h"

#include <QObject>

#include <functional>
#include <optional>

class BabyGenerationManager;
class FaceVerificationManager;
class FunctionsService;
class ParentsManager;
class RemoteConfigService;

// The photo intake of the two screens that take a parent picture from the user. The picked picture is redrawn
// upright and encoded as JPEG at full quality; it becomes a parent only as the one face it shows, stored as an
// imported picture of the given section, with the description the backend gives it unless the backend model is
// "legacy". What the screens do around it (the overlay, the popups, what follows the store) they say in the
// handlers.
class PhotoIntake final : public QObject {
    Q_OBJECT

public:
    static constexpr auto modelNameKey = "backend_ml_model_name";
    static constexpr auto legacyModel = "legacy";

    // Each held by the screen, which outlives its intake.
    struct Dependencies {
        ParentsManager& parentsManager;
        const FaceVerificationManager& faceVerificationManager;
        RemoteConfigService& remoteConfigService;
        const FunctionsService& functionsService;
        const BabyGenerationManager& babyGenerationManager;

        // The intake's among a screen's dependencies, which name them alike.
        static Dependencies of(const auto& screenDependencies)
        {
            return {
                .parentsManager = screenDependencies.parentsManager,
                .faceVerificationManager = screenDependencies.faceVerificationManager,
                .remoteConfigService = screenDependencies.remoteConfigService,
                .functionsService = screenDependencies.functionsService,
                .babyGenerationManager = screenDependencies.babyGenerationManager,
            };
        }
    };

    // What the face check decided.
    struct Check {
        // The photo goes on to be described and stored.
        bool accepted = false;
        // The text to show when the check refused the photo; none when there was no usable picture.
        std::optional<QString> refusal{};
    };

    struct Handlers {
        // Once the check has decided: at once when there is no picture, else on the main queue (also when the
        // picture cannot be encoded).
        std::function<void(const Check& check)> checked;
        // After an accepted photo was stored or refused by the store, on the main queue.
        std::function<void(bool stored)> stored;
    };

    explicit PhotoIntake(Dependencies dependencies, QObject* parent = nullptr);

    // Nothing runs once the intake is gone. The photo is turned, encoded and checked off the main thread.
    void take(const Image& picked, SelectedParent::ParentSection section, Handlers handlers);

private:
    static void noUsablePicture(const Handlers& handlers);
    void describeAndStore(SelectedParent parent, std::function<void(bool stored)> stored);
    void store(SelectedParent parent, const std::function<void(bool stored)>& stored);

    Dependencies m_dependencies;
};
