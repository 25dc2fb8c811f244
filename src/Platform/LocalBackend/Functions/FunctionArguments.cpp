/*
 * Turns a call's context and raw JSON into checked values, or into a BackendError the calling
 * function can hand back as it is; pictures are read through the text reader, so a missing key
 * fails before any decoding.
 */
#include "Platform/LocalBackend/Functions/FunctionArguments.h"

#include "Platform/Foundation/FileSystem.h"
#include "Platform/Foundation/Image.h"

#include <QUuid>

namespace FunctionArguments {

BackendError invalidArgument(const QString& message)
{
    return BackendError(BackendError::Code::invalidArgument, message);
}

std::expected<QString, BackendError> signedInUser(const LocalCallableFunctions::CallContext& context)
{
    if (!context.userId || !FileSystem::isSafeIdentifier(*context.userId)) {
        return std::unexpected(
            BackendError(BackendError::Code::permissionDenied, QStringLiteral("The caller is not signed in.")));
    }
    return *context.userId;
}

std::expected<QString, BackendError> text(const nlohmann::json& data, const char* key)
{
    // The key must be known to exist before it is indexed: indexing a const JSON object with a
    // missing key is undefined.
    if (!data.is_object() || !data.contains(key) || !data[key].is_string()) {
        return std::unexpected(invalidArgument(QStringLiteral("The argument \"%1\" must be a text.").arg(key)));
    }
    return QString::fromStdString(data[key].get<std::string>());
}

std::expected<QImage, BackendError> base64Picture(const nlohmann::json& data, const char* key)
{
    const auto encoded = text(data, key);
    if (!encoded) {
        return std::unexpected(encoded.error());
    }
    // Decoding stops at the first stray character instead of skipping it. Characters outside
    // Latin-1 become "?", which is not base64, so they are refused too.
    const auto bytes = QByteArray::fromBase64Encoding(encoded->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const Image picture = bytes ? Image::decode(*bytes) : Image();
    if (picture.isNull()) {
        return std::unexpected(invalidArgument(QStringLiteral("The argument \"%1\" is not a picture.").arg(key)));
    }
    return picture.uprightBitmap();
}

QString newIdentifier()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace FunctionArguments
