#pragma once

#include "Platform/Backend/DocumentValue.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Json/QtJson.h"
#include "Platform/Json/RawValues.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <expected>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Strict decoding of JSON records: a required key must be present with a value of its type, an optional
// key may be absent or null, a fractional number never passes for an integer and a raw value outside its
// enumeration fails the whole record.
struct DecodingError {
    std::string message;
    QString text() const { return QString::fromStdString(message); }
    QString localizedDescription() const { return text(); }
    QString domain() const { return QStringLiteral("corvel.DecodingError"); }
};

template <class T> using Decoded = std::expected<T, DecodingError>;

enum class KeyDecoding {
    useKeys,              // keys are looked up as the record names them
    convertFromSnakeCase, // "created_at" in the document is found as "createdAt"
};

class JsonObject;

// Types a record can hold: a record type provides `static T fromJson(const JsonObject&)`.
template <class T>
concept JsonRecord = requires(const JsonObject& object)
{
    {
        T::fromJson(object)
        } -> std::same_as<T>;
};

class JsonObject {
public:
    // Throws DecodingError when `value` is not an object.
    explicit JsonObject(const nlohmann::json& value, KeyDecoding keys = KeyDecoding::useKeys, std::string path = {});

    bool contains(std::string_view key) const { return find(key) != nullptr; }

    template <class T> T required(std::string_view key) const
    {
        const nlohmann::json* value = find(key);
        if (value == nullptr || value->is_null()) {
            throw DecodingError{"missing key " + pathOf(key)};
        }
        return decodeValue<T>(*value, pathOf(key));
    }

    template <class T> std::optional<T> optional(std::string_view key) const
    {
        const nlohmann::json* value = find(key);
        if (value == nullptr || value->is_null()) {
            return std::nullopt;
        }
        return decodeValue<T>(*value, pathOf(key));
    }

    // A key that must be present but whose value may be null (a server timestamp not set yet).
    template <class T> std::optional<T> nullable(std::string_view key) const
    {
        if (find(key) == nullptr) {
            throw DecodingError{"missing key " + pathOf(key)};
        }
        return optional<T>(key);
    }

    const nlohmann::json& raw() const { return m_value; }

    static std::string snakeCaseToCamelCase(std::string_view key);

private:
    const nlohmann::json* find(std::string_view key) const;
    std::string pathOf(std::string_view key) const
    {
        return m_path.empty() ? std::string(key) : m_path + "." + std::string(key);
    }

    template <class T> T decodeValue(const nlohmann::json& value, const std::string& path) const;

    const nlohmann::json& m_value;
    KeyDecoding m_keys;
    std::string m_path;
};

namespace StrictJson {

[[noreturn]] void typeMismatch(const std::string& path, const char* expected);
[[noreturn]] void outOfRange(const std::string& path);

// Deeper nesting than any record has is refused before parsing, so hostile input cannot exhaust the stack
// of the parser's callers (dumping and destroying a value recurse through it).
inline constexpr int maxNestingDepth = 64;

template <class T> struct IsVector : std::false_type {
};
template <class T> struct IsVector<std::vector<T>> : std::true_type {
    using Element = T;
};

template <class T> T decode(const nlohmann::json& value, const std::string& path, KeyDecoding keys)
{
    if constexpr (std::is_same_v<T, QString>) {
        if (!value.is_string()) {
            typeMismatch(path, "a string");
        }
        return QString::fromStdString(value.get<std::string>());
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean()) {
            typeMismatch(path, "a boolean");
        }
        return value.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (value.is_number_unsigned()) {
            const auto number = value.get<std::uint64_t>();
            if (!std::in_range<T>(number)) {
                outOfRange(path);
            }
            return static_cast<T>(number);
        }
        if (value.is_number_integer()) {
            const auto number = value.get<std::int64_t>();
            if (!std::in_range<T>(number)) {
                outOfRange(path);
            }
            return static_cast<T>(number);
        }
        if (value.is_number_float()) {
            const double number = value.get<double>();
            if (std::trunc(number) == number && std::isfinite(number)) {
                // Compared as doubles: the bounds of T are powers of two (minus one), so the half-open range
                // holds exactly the whole numbers T can take.
                if (number < static_cast<double>(std::numeric_limits<T>::min()) ||
                    number >= std::ldexp(1.0, std::numeric_limits<T>::digits)) {
                    outOfRange(path);
                }
                return static_cast<T>(number);
            }
        }
        typeMismatch(path, "an integer");
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!value.is_number()) {
            typeMismatch(path, "a number");
        }
        return value.get<T>();
    } else if constexpr (std::is_same_v<T, Date>) {
        // A date in a record is the document database's timestamp value.
        const std::optional<Date> date = DocumentValue::timestampValue(value);
        if (!date) {
            typeMismatch(path, "a timestamp");
        }
        return *date;
    } else if constexpr (HasRawValues<T>) {
        if (!value.is_string()) {
            typeMismatch(path, "a string");
        }
        const auto decoded = fromRawValue<T>(std::string_view(value.get_ref<const std::string&>()));
        if (!decoded) {
            throw DecodingError{"unknown value \"" + value.get<std::string>() + "\" at " + path};
        }
        return *decoded;
    } else if constexpr (IsVector<T>::value) {
        if (!value.is_array()) {
            typeMismatch(path, "an array");
        }
        T elements;
        elements.reserve(value.size());
        for (std::size_t index = 0; index < value.size(); ++index) {
            elements.push_back(
                decode<typename IsVector<T>::Element>(value[index], path + "[" + std::to_string(index) + "]", keys));
        }
        return elements;
    } else if constexpr (std::is_same_v<T, nlohmann::json>) {
        return value;
    } else {
        static_assert(JsonRecord<T>, "a JSON record needs static T fromJson(const JsonObject&)");
        return T::fromJson(JsonObject(value, keys, path));
    }
}

// Decodes a whole record, turning every decoding failure into an error value.
template <JsonRecord T> Decoded<T> decodeRecord(const nlohmann::json& value, KeyDecoding keys = KeyDecoding::useKeys)
{
    try {
        return T::fromJson(JsonObject(value, keys));
    } catch (const DecodingError& error) {
        return std::unexpected(error);
    } catch (const nlohmann::json::exception& error) {
        return std::unexpected(DecodingError{error.what()});
    }
}

// Parses text without throwing; malformed text, or nesting deeper than maxNestingDepth, is a decoding
// error.
Decoded<nlohmann::json> parse(const QByteArray& text);

} // namespace StrictJson

template <class T> T JsonObject::decodeValue(const nlohmann::json& value, const std::string& path) const
{
    return StrictJson::decode<T>(value, path, m_keys);
}
