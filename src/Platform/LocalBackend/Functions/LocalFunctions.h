#pragma once

#include "Platform/Faces/DlibFaceLandmarks.h"
#include "Platform/Faces/FaceDetector.h"
#include "Platform/LocalBackend/Functions/GenerateBabyFunction.h"
#include "Platform/LocalBackend/LocalCallableFunctions.h"
#include "Platform/LocalBackend/LocalDocumentDatabase.h"
#include "Platform/LocalBackend/LocalStorageFolder.h"

#include <chrono>
#include <memory>

// The callable functions the local backend offers, registered by name.
namespace LocalFunctions {

struct Options {
    // How long a themed generation stays pending before its picture is made.
    std::chrono::milliseconds themedGenerationDelay;
    // How the two-parent generations answer, and the detector that finds the parents' faces (none: the
    // pictures' centres are used) and the landmarks that give them their shape.
    GenerateBabyFunction::Options babyGeneration = {};
    std::shared_ptr<FaceDetector> faceDetector = nullptr;
    std::shared_ptr<FaceLandmarks> faceLandmarks = DlibFaceLandmarks::shared();
};

void registerAll(LocalCallableFunctions& functions, const std::shared_ptr<LocalDocumentDatabase>& documents,
                 const LocalStorageFolder& storage, const Options& options);

// The functions run inside the app's process, so a generation that an earlier run left "pending" (it was
// closed or killed before the picture was made) can never finish: each such document is marked "failed",
// as the hosted service fails a job whose worker died, and the app stops waiting for it. Run at the start,
// before any function is called.
void failGenerationsLeftPending(LocalDocumentDatabase& documents);

} // namespace LocalFunctions
