#pragma once

#include "Platform/Foundation/Date.h"
#include "Platform/Json/StrictJson.h"

#include <QByteArray>

#include <cmath>
#include <expected>
#include <vector>

// The JSON encoder and decoder in their default settings: keys as they are, a date as the seconds since
// 2001-01-01 UTC with the fraction kept, an enumeration as its raw value, any value (not only an object
// or an array) at the top of the document.
namespace JsonEncoder {

struct EncodingError {
    std::string message;
    QString localizedDescription() const { return QString::fromStdString(message); }
    QString domain() const { return QStringLiteral("corvel.EncodingError"); }
};

namespace Detail {

template <class T> nlohmann::json toJsonValue(const T& value)
{
    if constexpr (std::is_same_v<T, Date>) {
        return DateTime::secondsSinceReferenceDate(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        // JSON has no text for NaN or the infinities.
        if (!std::isfinite(value)) {
            throw EncodingError{"a number that is not finite"};
        }
        return value;
    } else if constexpr (HasRawValues<T>) {
        return rawValue(value).toStdString();
    } else if constexpr (StrictJson::IsVector<T>::value) {
        nlohmann::json elements = nlohmann::json::array();
        for (const auto& element : value) {
            elements.push_back(toJsonValue(element));
        }
        return elements;
    } else if constexpr (requires { value.toJson(); }) {
        return value.toJson();
    } else {
        return nlohmann::json(value);
    }
}

} // namespace Detail

template <class T> std::expected<QByteArray, EncodingError> encode(const T& value)
{
    try {
        return QByteArray::fromStdString(Detail::toJsonValue(value).dump());
    } catch (const EncodingError& error) {
        return std::unexpected(error);
    } catch (const nlohmann::json::exception& error) {
        return std::unexpected(EncodingError{error.what()});
    }
}

} // namespace JsonEncoder

namespace JsonDecoder {

template <class T> Decoded<T> decode(const QByteArray& data)
{
    auto document = StrictJson::parse(data);
    if (!document) {
        return std::unexpected(document.error());
    }
    try {
        if constexpr (std::is_same_v<T, Date>) {
            if (!document->is_number()) {
                StrictJson::typeMismatch("the document", "a number");
            }
            const auto date = DateTime::fromSecondsSinceReferenceDate(document->template get<double>());
            if (!date) {
                StrictJson::outOfRange("the document");
            }
            return *date;
        } else {
            return StrictJson::decode<T>(*document, "the document", KeyDecoding::useKeys);
        }
    } catch (const DecodingError& error) {
        return std::unexpected(error);
    } catch (const nlohmann::json::exception& error) {
        return std::unexpected(DecodingError{error.what()});
    }
}

} // namespace JsonDecoder
