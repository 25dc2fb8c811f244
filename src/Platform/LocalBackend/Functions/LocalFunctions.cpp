/*
 * Registers the local backend's callable functions and settles the generations an earlier run left
 * pending. The functions that make pictures share one pair of face tools, wrapped so that the stop
 * token of the function registry also ends work already under way. Pending generations go two
 * ways: a themed one whose inputs are kept is left for `registerAll` to have finished, and the
 * others are marked failed. That pass cannot tell an earlier run's pending document from one just
 * recorded, so it belongs before the first call.
 */
#include "Platform/LocalBackend/Functions/LocalFunctions.h"

#include "Platform/Foundation/FileSystem.h"
#include "Platform/LocalBackend/Functions/GenerateFromThemeFunction.h"
#include "Platform/LocalBackend/Functions/GetImageDescriptionFunction.h"
#include "Platform/LocalBackend/Functions/UploadCharacterFunction.h"
#include "Platform/Logging/LogLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Carries the message of the registry's own stopped error, so a picture ended at a face step
// reports the same text as a stopped call.
AnyError stoppedFaceStep()
{
    return AnyError(QStringLiteral("corvel.LocalFunctions"), 1, LocalCallableFunctions::stoppedError().message());
}

// Once the functions are stopped, every further face step of a picture being made fails at once, so the
// picture ends at its next face step instead of running to its end.
class StoppableFaceDetector final : public FaceDetector {
public:
    StoppableFaceDetector(std::shared_ptr<FaceDetector> detector, std::stop_token stop)
        : m_detector(std::move(detector))
        , m_stop(std::move(stop))
    {
    }

    std::expected<std::vector<FaceObservation>, AnyError> detectFaces(const QImage& bitmap) override
    {
        // The token is looked at only before the step: a detection already running goes on to its
        // end, and the next one fails.
        return m_stop.stop_requested() ? std::unexpected(stoppedFaceStep()) : m_detector->detectFaces(bitmap);
    }
    // Passed on even after a stop, as it has no result through which to report one.
    void prepare() override { m_detector->prepare(); }
    std::optional<int> sufficientLongestSide() const override { return m_detector->sufficientLongestSide(); }

private:
    std::shared_ptr<FaceDetector> m_detector;
    std::stop_token m_stop;
};

// The same check for fitting the points, so a stop that comes between finding a face and fitting
// it is noticed too.
class StoppableFaceLandmarks final : public FaceLandmarks {
public:
    StoppableFaceLandmarks(std::shared_ptr<FaceLandmarks> landmarks, std::stop_token stop)
        : m_landmarks(std::move(landmarks))
        , m_stop(std::move(stop))
    {
    }

    std::expected<FaceShape, AnyError> fitShape(const QImage& bitmap, const QRectF& faceBox) override
    {
        return m_stop.stop_requested() ? std::unexpected(stoppedFaceStep()) : m_landmarks->fitShape(bitmap, faceBox);
    }

private:
    std::shared_ptr<FaceLandmarks> m_landmarks;
    std::stop_token m_stop;
};

// A tool the options lack stays null instead of becoming a wrapper around nothing, so the
// functions can still see that it is absent, and a wrapper can call its tool without a check.
FaceTools stoppableFaceTools(const LocalFunctions::Options& options, const std::stop_token& stop)
{
    return FaceTools{
        options.faceDetector ? std::make_shared<StoppableFaceDetector>(options.faceDetector, stop) : nullptr,
        options.faceLandmarks ? std::make_shared<StoppableFaceLandmarks>(options.faceLandmarks, stop) : nullptr};
}

} // namespace

namespace LocalFunctions {

void registerAll(LocalCallableFunctions& functions, const std::shared_ptr<LocalDocumentDatabase>& documents,
                 const LocalStorageFolder& storage, const Options& options)
{
    const FaceTools faceTools = stoppableFaceTools(options, functions.stopToken());
    functions.registerFunction(UploadCharacterFunction::name, UploadCharacterFunction(documents, storage));
    // One object serves both uses: the jobs taken up again run with the same face tools, storage
    // and delay as the calls registered below.
    const GenerateFromThemeFunction themed(documents, storage, faceTools, options.themedGenerationDelay);
    themed.finishJobsLeftPending(functions.stopToken());
    functions.registerFunction(GenerateFromThemeFunction::name, themed);
    functions.registerFunction(GetImageDescriptionFunction::name, GetImageDescriptionFunction());
    // One class answers under two names; the kind given here is what tells the two registrations
    // apart.
    for (const auto& [name, kind] :
         {std::pair{GenerateBabyFunction::generateName, GenerateBabyFunction::Kind::baby},
          std::pair{GenerateBabyFunction::generateFamilyName, GenerateBabyFunction::Kind::family}}) {
        functions.registerFunction(name,
                                   GenerateBabyFunction(kind, documents, storage, faceTools, options.babyGeneration));
    }
}

void failGenerationsLeftPending(LocalDocumentDatabase& documents, const LocalStorageFolder& storage)
{
    const auto pending =
        documents.documents(DocumentQuery{.collectionPath = QStringLiteral("generations")}.whereEqualTo(
            QStringLiteral("status"), "pending"));
    // Without the list nothing is changed: the documents stay pending, and the start goes on.
    if (!pending) {
        Log::error(QStringLiteral("The generations left pending cannot be read: %1").arg(pending.error().message()));
        return;
    }
    for (const DocumentSnapshot& generation : pending->documents) {
        const auto type = generation.data.find("type");
        // A document without a type counts as not themed, so it is failed below even if inputs are
        // kept for it.
        const bool themed = type != generation.data.end() && *type == "theme";
        if (themed && GenerateFromThemeFunction::keepsInputsOf(documents, generation.id)) {
            continue;
        }
        if (const auto failed = documents.setDocument(generation.path, {{"status", "failed"}}, true); !failed) {
            Log::error(QStringLiteral("Generation %1, left pending, cannot be failed: %2")
                           .arg(generation.id, failed.error().message()));
            // The document may still be pending, so its picture is left in place too.
            continue;
        }
        Log::info(QStringLiteral("Generation %1 was left pending by an earlier run and is failed.").arg(generation.id));
        // The id becomes part of a file name below, so one that is not a safe identifier must not
        // lead to a removal. A themed generation's picture is not looked for under the baby
        // picture's name.
        if (themed || !FileSystem::isSafeIdentifier(generation.id)) {
            continue;
        }
        const QString picture = QDir(storage.path()).filePath(GenerateBabyFunction::pictureName(generation.id));
        // A generation cut off before its picture was written has no file here, which is no error.
        if (QFileInfo(picture).isFile() && QFile::remove(picture)) {
            Log::info(
                QStringLiteral("The picture %1 of the failed generation %2 was removed.").arg(picture, generation.id));
        }
    }
}

} // namespace LocalFunctions
