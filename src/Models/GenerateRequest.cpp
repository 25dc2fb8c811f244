/*
 * Builds the JSON request data for both kinds of generation. Pictures are sent as base64 text and
 * the gender as its raw value. Descriptions go through encodedDescription(), which can refuse one
 * without failing the request.
 */
#include "Models/GenerateRequest.h"

#include "Platform/Json/QtJson.h"

#include <QStringEncoder>

namespace {

std::string base64(const QByteArray& bytes)
{
    return bytes.toBase64().toStdString();
}

// A missing description and one that cannot be encoded both become null, so the key is present
// either way.
nlohmann::json descriptionValue(const std::optional<QString>& description, Console& console)
{
    if (!description) {
        return nullptr;
    }
    const std::optional<QString> encoded = GenerateRequest::encodedDescription(*description, console);
    return encoded ? nlohmann::json(*encoded) : nlohmann::json(nullptr);
}

} // namespace

std::optional<QString> GenerateRequest::encodedDescription(const QString& description, Console& console)
{
    // A lone surrogate has no UTF-8 form; the stateless encoder reports it instead of substituting.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    // encode() returns a lazy proxy, and converting it to QByteArray runs the encoder; hasError()
    // therefore has to be asked afterwards.
    const QByteArray bytes = encoder.encode(description);
    if (encoder.hasError()) {
        console.print(QStringLiteral("Failed to convert JSON string to data"));
        return std::nullopt;
    }
    // Base64 is plain ASCII, so Latin-1 loses nothing: "Hi" becomes "SGk=".
    return QString::fromLatin1(bytes.toBase64());
}

nlohmann::json GenerateRequest::data(Console& console) const
{
    return {
        {"pictureA", base64(pictureA)},
        {"pictureB", base64(pictureB)},
        {"gender", rawValue(gender)},
        {"age", age},
        {"model", model},
        {"pictureA_description", descriptionValue(pictureADescription, console)},
        {"pictureB_description", descriptionValue(pictureBDescription, console)},
    };
}

nlohmann::json GenerateFamilyRequest::data() const
{
    // "pictureC" is written even when there is no existing picture, unlike "specialEvent", which
    // is left out when empty.
    nlohmann::json data{
        {"pictureA", base64(pictureA)},
        {"pictureB", base64(pictureB)},
        {"pictureC", base64(existingBabyPicture)},
        {"gender", rawValue(gender)},
    };
    if (!specialEvent.isEmpty()) {
        data["specialEvent"] = specialEvent;
    }
    return data;
}
