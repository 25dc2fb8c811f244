#pragma once

#include "Platform/Backend/BackendError.h"
#include "Platform/LocalBackend/LocalCallableFunctions.h"

#include <QImage>

#include <nlohmann/json.hpp>

#include <expected>

// Reading the arguments of the local functions; a malformed argument is an invalid-argument error.
namespace FunctionArguments {

using Answer = std::expected<nlohmann::json, BackendError>;

BackendError invalidArgument(const QString& message);
// The caller's user id, which becomes part of document paths.
std::expected<QString, BackendError> signedInUser(const LocalCallableFunctions::CallContext& context);
// The text at `key`.
std::expected<QString, BackendError> text(const nlohmann::json& data, const char* key);
// The picture whose base64 text is at `key`, turned upright.
std::expected<QImage, BackendError> base64Picture(const nlohmann::json& data, const char* key);
// A fresh identifier for a document and its files.
QString newIdentifier();

} // namespace FunctionArguments
