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

// The functions run inside the app's process, so a two-parent generation that an earlier run left "pending"
// (it was closed or killed before its document was completed) can never finish: each such document is
// marked "failed", as the hosted service fails a job whose worker died, and the app stops waiting for it; the
// picture already stored for it goes, as nobody will ever be given its address. A themed generation whose
// inputs were kept is left pending: its function finishes it once registered, as the hosted one goes on
// when the app closes. Run at the start, before any function is called.
void failGenerationsLeftPending(LocalDocumentDatabase& documents, const LocalStorageFolder& storage);

} // namespace LocalFunctions
