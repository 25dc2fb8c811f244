/*
 * Checks an upload request step by step, stores the picture as a JPEG, then writes the document
 * that points at it. Each failed check returns its error at once, so a request refused for its
 * user, type or picture data leaves neither a file nor a document. The file goes first because the
 * document needs the address that the storage folder returns.
 */
#include "Platform/LocalBackend/Functions/UploadCharacterFunction.h"

#include "Platform/Backend/DocumentValue.h"
#include "Platform/Foundation/Image.h"
#include "Platform/LocalBackend/Functions/FunctionArguments.h"

#include <QStringList>

namespace {

constexpr double storedJpegQuality = 0.9;

// The types a stored picture may have.
const QStringList& characterTypes()
{
    static const QStringList types{"girl", "boy", "mother", "father", "grand_mother", "grand_father", "pet"};
    return types;
}

} // namespace

UploadCharacterFunction::UploadCharacterFunction(std::shared_ptr<LocalDocumentDatabase> documents,
                                                 LocalStorageFolder storage)
    : m_documents(std::move(documents))
    , m_storage(std::move(storage))
{
}

std::expected<nlohmann::json, BackendError>
UploadCharacterFunction::operator()(const LocalCallableFunctions::CallContext& context,
                                    const nlohmann::json& data) const
{
    using namespace FunctionArguments;
    const auto user = signedInUser(context);
    if (!user) {
        return std::unexpected(user.error());
    }
    const auto type = text(data, "type");
    if (!type) {
        return std::unexpected(type.error());
    }
    // The match is exact and case-sensitive: "pet" passes, "Pet" is refused.
    if (!characterTypes().contains(*type)) {
        return std::unexpected(invalidArgument(QStringLiteral("Unknown character type \"%1\".").arg(*type)));
    }
    const auto picture = base64Picture(data, "base64Image");
    if (!picture) {
        return std::unexpected(picture.error());
    }

    // One identifier names both halves: for "abc" the file is character-abc.jpg and the document
    // is users/<uid>/characters/abc.
    const QString id = newIdentifier();
    const auto url =
        m_storage.store(QStringLiteral("character-%1.jpg").arg(id), Image(*picture).jpegData(storedJpegQuality));
    if (!url) {
        return std::unexpected(
            BackendError(BackendError::Code::internal, QStringLiteral("The picture could not be stored.")));
    }
    const QString address = url->toString();
    // The created_at marker is no time yet; setDocument puts the current time in its place before
    // writing.
    const auto written = m_documents->setDocument(QStringLiteral("users/%1/characters/%2").arg(*user, id),
                                                  {{"id", id.toStdString()},
                                                   {"type", type->toStdString()},
                                                   {"img_url", address.toStdString()},
                                                   {"created_at", DocumentValue::serverTimestamp()}});
    if (!written) {
        return std::unexpected(written.error());
    }
    // The same address is called img_url in the document but imageUrl in the answer.
    return nlohmann::json{{"success", true}, {"data", {{"id", id.toStdString()}, {"imageUrl", address.toStdString()}}}};
}
