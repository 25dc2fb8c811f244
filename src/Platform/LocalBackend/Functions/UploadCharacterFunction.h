#pragma once

#include "Platform/LocalBackend/LocalCallableFunctions.h"
#include "Platform/LocalBackend/LocalDocumentDatabase.h"
#include "Platform/LocalBackend/LocalStorageFolder.h"

#include <memory>

// "UploadCharacter": keeps a picture of the caller's in the storage folder and lists it as one of the
// caller's characters ("users/<uid>/characters/<id>").
class UploadCharacterFunction {
public:
    static constexpr auto name = "UploadCharacter";

    UploadCharacterFunction(std::shared_ptr<LocalDocumentDatabase> documents, LocalStorageFolder storage);

    std::expected<nlohmann::json, BackendError> operator()(const LocalCallableFunctions::CallContext& context,
                                                           const nlohmann::json& data) const;

private:
    std::shared_ptr<LocalDocumentDatabase> m_documents;
    LocalStorageFolder m_storage;
};
