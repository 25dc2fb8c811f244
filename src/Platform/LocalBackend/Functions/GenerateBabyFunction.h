#pragma once

#include "Platform/LocalBackend/Functions/FaceFit.h"
#include "Platform/LocalBackend/LocalCallableFunctions.h"
#include "Platform/LocalBackend/LocalDocumentDatabase.h"
#include "Platform/LocalBackend/LocalStorageFolder.h"

#include <chrono>
#include <memory>

// "Generate" and "GenerateFamily": checks the request, makes the baby (or the baby with its parents) from
// the two parent pictures, stores it in the storage folder and answers with a generation id; a picture that
// cannot be made (no landmark model) fails the call. The document
// "generations/<id>" is written at once without "url" and, after `urlDelay`, with it; with
// `answerWithImageUrl` the answer carries the address at once instead.
class GenerateBabyFunction {
public:
    static constexpr auto generateName = "Generate";
    static constexpr auto generateFamilyName = "GenerateFamily";
    // Long enough for the caller to be waiting on the document when the address arrives.
    static constexpr std::chrono::milliseconds defaultUrlDelay{400};

    enum class Kind { baby, family };
    struct Options {
        std::chrono::milliseconds urlDelay = defaultUrlDelay;
        bool answerWithImageUrl = false;
    };

    // The storage file of the picture made for the generation `id`.
    static QString pictureName(const QString& id);

    GenerateBabyFunction(Kind kind, std::shared_ptr<LocalDocumentDatabase> documents, LocalStorageFolder storage,
                         FaceTools faceTools, Options options);

    std::expected<nlohmann::json, BackendError> operator()(const LocalCallableFunctions::CallContext& context,
                                                           const nlohmann::json& data) const;

private:
    std::expected<QImage, BackendError> makePicture(const nlohmann::json& data, const std::stop_token& stop) const;

    Kind m_kind;
    std::shared_ptr<LocalDocumentDatabase> m_documents;
    LocalStorageFolder m_storage;
    FaceTools m_faceTools;
    Options m_options;
};
