#include "Platform/LocalBackend/Functions/LocalFunctions.h"

#include "Platform/LocalBackend/Functions/GenerateFromThemeFunction.h"
#include "Platform/LocalBackend/Functions/GetImageDescriptionFunction.h"
#include "Platform/LocalBackend/Functions/UploadCharacterFunction.h"
#include "Platform/Logging/LogLibrary.h"

namespace {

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
        return m_stop.stop_requested() ? std::unexpected(stoppedFaceStep()) : m_detector->detectFaces(bitmap);
    }
    void prepare() override { m_detector->prepare(); }
    std::optional<int> sufficientLongestSide() const override { return m_detector->sufficientLongestSide(); }

private:
    std::shared_ptr<FaceDetector> m_detector;
    std::stop_token m_stop;
};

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
    functions.registerFunction(GenerateFromThemeFunction::name,
                               GenerateFromThemeFunction(documents, storage, faceTools, options.themedGenerationDelay));
    functions.registerFunction(GetImageDescriptionFunction::name, GetImageDescriptionFunction());
    for (const auto& [name, kind] :
         {std::pair{GenerateBabyFunction::generateName, GenerateBabyFunction::Kind::baby},
          std::pair{GenerateBabyFunction::generateFamilyName, GenerateBabyFunction::Kind::family}}) {
        functions.registerFunction(name,
                                   GenerateBabyFunction(kind, documents, storage, faceTools, options.babyGeneration));
    }
}

void failGenerationsLeftPending(LocalDocumentDatabase& documents)
{
    const auto pending =
        documents.documents(DocumentQuery{.collectionPath = QStringLiteral("generations")}.whereEqualTo(
            QStringLiteral("status"), "pending"));
    if (!pending) {
        Log::error(QStringLiteral("The generations left pending cannot be read: %1").arg(pending.error().message()));
        return;
    }
    for (const DocumentSnapshot& generation : pending->documents) {
        if (const auto failed = documents.setDocument(generation.path, {{"status", "failed"}}, true); !failed) {
            Log::error(QStringLiteral("Generation %1, left pending, cannot be failed: %2")
                           .arg(generation.id, failed.error().message()));
        } else {
            Log::info(
                QStringLiteral("Generation %1 was left pending by an earlier run and is failed.").arg(generation.id));
        }
    }
}

} // namespace LocalFunctions
