/*
 * Answers a call by validating the JSON, decoding the parent pictures, rendering the result,
 * storing it as a JPEG and recording it as a generation document. The call operator drives this
 * and leaves everything up to the finished picture to makePicture, which writes nothing. One new
 * id ties together the stored file, the document and the answer. The picture's address is
 * published either in the answer or by a delayed second write to the document. A stop request is
 * looked for between the slow steps, so a closing app ends the call before anything is stored.
 */
#include "Platform/LocalBackend/Functions/GenerateBabyFunction.h"

#include "Platform/Backend/DocumentValue.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Image.h"
#include "Platform/LocalBackend/Functions/BabyPicture.h"
#include "Platform/LocalBackend/Functions/FamilyPortrait.h"
#include "Platform/LocalBackend/Functions/FunctionArguments.h"
#include "Platform/Logging/LogLibrary.h"

namespace {

constexpr double babyPictureJpegQuality = 0.92;

using FunctionArguments::invalidArgument;

bool isOneOf(const QString& value, std::initializer_list<const char*> allowed)
{
    return std::ranges::any_of(allowed, [&](const char* candidate) { return value == QLatin1String(candidate); });
}

// Present, as a text or null.
bool isOptionalText(const nlohmann::json& data, const char* key)
{
    return data.contains(key) && (data[key].is_string() || data[key].is_null());
}

// Checks the request's shape before any costly work and reduces it to the variant to draw: "girl"
// gives Variant::girl for a baby, "girlandfamily" gives the same for a family. The parent pictures
// are not looked at here; a missing one is reported when makePicture decodes it.
std::expected<BabyPicture::Variant, BackendError> checkRequest(GenerateBabyFunction::Kind kind,
                                                               const nlohmann::json& data)
{
    using FunctionArguments::text;
    if (!data.is_object()) {
        return std::unexpected(invalidArgument(QStringLiteral("The request must be an object.")));
    }
    const auto gender = text(data, "gender");
    if (!gender) {
        return std::unexpected(gender.error());
    }
    if (kind == GenerateBabyFunction::Kind::baby) {
        if (!isOneOf(*gender, {"boy", "girl"})) {
            return std::unexpected(invalidArgument(QStringLiteral("\"gender\" must be \"boy\" or \"girl\".")));
        }
        // The JSON type counts, not the value: 1 passes, while 1.0 and "1" are refused.
        if (!data.contains("age") || !data["age"].is_number_integer()) {
            return std::unexpected(invalidArgument(QStringLiteral("\"age\" must be an integer.")));
        }
        if (const auto model = text(data, "model"); !model) {
            return std::unexpected(model.error());
        }
        if (!isOptionalText(data, "pictureA_description") || !isOptionalText(data, "pictureB_description")) {
            return std::unexpected(invalidArgument(QStringLiteral("A description must be a text or null.")));
        }
        return *gender == QLatin1String("boy") ? BabyPicture::Variant::boy : BabyPicture::Variant::girl;
    }
    if (!isOneOf(*gender, {"boyandfamily", "girlandfamily"})) {
        return std::unexpected(
            invalidArgument(QStringLiteral("\"gender\" must be \"boyandfamily\" or \"girlandfamily\".")));
    }
    // The key has to be there even when the caller has no baby picture. An empty text passes and
    // later means "make the baby first"; null or a missing key is an error.
    if (const auto base = text(data, "pictureC"); !base) {
        return std::unexpected(base.error());
    }
    // Unlike the descriptions of a baby request, this one may be left out, but null is refused.
    if (data.contains("specialEvent") && !data["specialEvent"].is_string()) {
        return std::unexpected(invalidArgument(QStringLiteral("\"specialEvent\" must be a text.")));
    }
    return *gender == QLatin1String("boyandfamily") ? BabyPicture::Variant::boy : BabyPicture::Variant::girl;
}

// Runs after the call has been answered, so a failed write has no caller to go to and is logged
// instead.
void writeGeneration(LocalDocumentDatabase& documents, const QString& id, const nlohmann::json& fields)
{
    const auto written = documents.setDocument(QStringLiteral("generations/") + id, fields, true);
    if (!written) {
        Log::error(QStringLiteral("Generation %1 cannot be updated: %2").arg(id, written.error().message()));
    }
}

} // namespace

GenerateBabyFunction::GenerateBabyFunction(Kind kind, std::shared_ptr<LocalDocumentDatabase> documents,
                                           LocalStorageFolder storage, FaceTools faceTools, Options options)
    : m_kind(kind)
    , m_documents(std::move(documents))
    , m_storage(std::move(storage))
    , m_faceTools(std::move(faceTools))
    , m_options(options)
{
}

// Validates, decodes and renders, in that order, so a malformed request costs no decoding. The
// first failure ends the call: when both parent pictures are unreadable, the error names
// "pictureA".
std::expected<QImage, BackendError> GenerateBabyFunction::makePicture(const nlohmann::json& data,
                                                                      const std::stop_token& stop) const
{
    const auto tint = checkRequest(m_kind, data);
    if (!tint) {
        return std::unexpected(tint.error());
    }
    // Each picture's decoding is a step of its own, which a close does not wait for.
    const auto decoded = [&](const char* key) -> std::expected<QImage, BackendError> {
        if (stop.stop_requested()) {
            return std::unexpected(LocalCallableFunctions::stoppedError());
        }
        return FunctionArguments::base64Picture(data, key);
    };
    const auto first = decoded("pictureA");
    if (!first) {
        return std::unexpected(first.error());
    }
    const auto second = decoded("pictureB");
    if (!second) {
        return std::unexpected(second.error());
    }
    // Without the base variant's picture, the family's baby is made first.
    std::optional<QImage> base;
    // The kind is tested first because checkRequest has proved "pictureC" to be a text for a
    // family only; a baby request may lack the key, and indexing it would then be undefined.
    if (m_kind == Kind::family && !data["pictureC"].get<std::string>().empty()) {
        const auto given = decoded("pictureC");
        if (!given) {
            return std::unexpected(given.error());
        }
        base = *given;
    }
    if (stop.stop_requested()) {
        return std::unexpected(LocalCallableFunctions::stoppedError());
    }
    // An empty `base` is passed on as it is, and the family picture then makes its own baby from
    // the two parents.
    const auto made = m_kind == Kind::baby ? BabyPicture::baby(*first, *second, *tint, m_faceTools)
                                           : FamilyPortrait::family(*first, *second, base, *tint, m_faceTools);
    // A close stops the face steps: the picture ends unmade, which is no fault of the request or the
    // picture.
    if (!made && stop.stop_requested()) {
        Log::info(QStringLiteral("The picture was not made: the app is closing."));
        return std::unexpected(LocalCallableFunctions::stoppedError());
    }
    // Reached only when no stop was requested, so this is a real failure of the rendering. It is
    // logged with its reason and returned as an internal error, not as an invalid argument.
    if (!made) {
        const QString reason =
            QStringLiteral("The picture cannot be made: %1").arg(made.error().localizedDescription());
        Log::error(reason);
        return std::unexpected(BackendError(BackendError::Code::internal, reason));
    }
    return *made;
}

QString GenerateBabyFunction::pictureName(const QString& id)
{
    return QStringLiteral("baby-%1.jpg").arg(id);
}

std::expected<nlohmann::json, BackendError>
GenerateBabyFunction::operator()(const LocalCallableFunctions::CallContext& context, const nlohmann::json& data) const
{
    const auto picture = makePicture(data, context.stop);
    if (!picture) {
        return std::unexpected(picture.error());
    }
    // Making the picture is the long step; once the functions are stopped, nothing of it is stored.
    if (context.stop.stop_requested()) {
        return std::unexpected(LocalCallableFunctions::stoppedError());
    }
    // Created only once there is a picture, so a request that fails earlier uses up no id and
    // leaves no document.
    const QString id = FunctionArguments::newIdentifier();
    // The file is stored before any document is written, so an address that appears in a document
    // or an answer belongs to a file already stored.
    const auto stored = m_storage.store(pictureName(id), Image(*picture).jpegData(babyPictureJpegQuality));
    if (!stored) {
        return std::unexpected(
            BackendError(BackendError::Code::internal, QStringLiteral("The picture cannot be stored.")));
    }
    const std::string url = stored->toString().toStdString();
    nlohmann::json fields{{"id", id.toStdString()},
                          {"type", m_kind == Kind::baby ? "baby" : "family"},
                          {"status", "pending"},
                          {"created_at", DocumentValue::serverTimestamp()}};
    // A signed-in caller is not required here: without a user id the document simply has no
    // "user_id".
    if (context.userId) {
        fields["user_id"] = context.userId->toStdString();
    }
    nlohmann::json answerData{{"generationId", id.toStdString()}};
    // Answering with the address makes this first write the final one, so the status must be
    // "completed" at once; no later write follows in that case.
    if (m_options.answerWithImageUrl) {
        fields["status"] = "completed";
        fields["url"] = url;
        answerData["imageUrl"] = url;
    }
    const auto written = m_documents->setDocument(QStringLiteral("generations/") + id, fields);
    if (!written) {
        return std::unexpected(written.error());
    }
    // The first write has succeeded by now, so the delayed one completes a document that exists.
    // With the default delay, the document reads "pending" without "url" at first and "completed"
    // with it about 400 ms later.
    if (!m_options.answerWithImageUrl) {
        // The main thread only keeps the time; the write itself is handed to a background queue.
        // The lambdas hold the shared database pointer and copies of the id and address rather
        // than `this`, so they still work when this object is gone.
        Dispatch::onMainAfter(m_options.urlDelay, [documents = m_documents, id, url] {
            Dispatch::onGlobal([documents, id, url] {
                writeGeneration(*documents, id, {{"status", "completed"}, {"url", url}});
            });
        });
    }
    return nlohmann::json{{"success", true}, {"data", std::move(answerData)}};
}
