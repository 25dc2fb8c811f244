#pragma once

#include "Platform/LocalBackend/Functions/FaceFit.h"
#include "Platform/LocalBackend/LocalCallableFunctions.h"
#include "Platform/LocalBackend/LocalDocumentDatabase.h"
#include "Platform/LocalBackend/LocalStorageFolder.h"

#include <chrono>
#include <memory>

// "GenerateFromTheme": records the caller's themed generation ("generations/<id>") as pending and answers
// with its id; a moment later the themed picture is made from the inputs and the document turns completed
// with its address, or failed when an input picture cannot be read or the faces cannot be fitted. An unknown theme, or
// inputs that do not match its slots, answer as a failed generation. The job's inputs are kept beside its
// document until it ends, so that a job a close cut off is finished at the next start, as the hosted
// function goes on when the app closes.
class GenerateFromThemeFunction {
public:
    static constexpr auto name = "GenerateFromTheme";
    // Long enough for a screen to see the pending state first.
    static constexpr std::chrono::milliseconds defaultFinishDelay{1500};

    GenerateFromThemeFunction(std::shared_ptr<LocalDocumentDatabase> documents, LocalStorageFolder storage,
                              FaceTools faceTools, std::chrono::milliseconds finishDelay = defaultFinishDelay);

    std::expected<nlohmann::json, BackendError> operator()(const LocalCallableFunctions::CallContext& context,
                                                           const nlohmann::json& data) const;

    // Whether the inputs of the themed generation `generationId` are kept, so it can still be finished.
    static bool keepsInputsOf(LocalDocumentDatabase& documents, const QString& generationId);
    // Finishes, off the main thread, each pending themed generation an earlier run kept the inputs of; `stop`
    // ends them as it ends a call's. Kept inputs of a generation that is no longer pending are dropped.
    void finishJobsLeftPending(const std::stop_token& stop) const;

private:
    std::shared_ptr<LocalDocumentDatabase> m_documents;
    LocalStorageFolder m_storage;
    FaceTools m_faceTools;
    std::chrono::milliseconds m_finishDelay;
};
