/*
 * Looks up keys in a JSON object and parses text into JSON values. Parsing returns its failures,
 * while the lookup class and the two error helpers throw DecodingError, which decodeRecord turns
 * into a returned error. A JsonObject keeps a reference to the value it reads, so that value must
 * outlive it.
 */
#include "Platform/Json/StrictJson.h"

#include <algorithm>
#include <cctype>

JsonObject::JsonObject(const nlohmann::json& value, KeyDecoding keys, std::string path)
    : m_value(value)
    , m_keys(keys)
    , m_path(std::move(path))
{
    if (!m_value.is_object()) {
        StrictJson::typeMismatch(m_path.empty() ? std::string("the document") : m_path, "an object");
    }
}

const nlohmann::json* JsonObject::find(std::string_view key) const
{
    if (m_keys == KeyDecoding::useKeys) {
        const auto found = m_value.find(key);
        return found == m_value.end() ? nullptr : &*found;
    }
    // The document's keys are converted, not the requested one, so callers ask in camel case. Each
    // lookup walks the entries; when two keys convert alike, as "a_b" and "a__b" do, the first in
    // iteration order wins.
    for (auto entry = m_value.begin(); entry != m_value.end(); ++entry) {
        if (snakeCaseToCamelCase(entry.key()) == key) {
            return &*entry;
        }
    }
    return nullptr;
}

std::string JsonObject::snakeCaseToCamelCase(std::string_view key)
{
    // Leading and trailing underscores stay; every inner run of underscores joins the next word
    // capitalised, the rest of each word lower-cased.
    const std::size_t first = key.find_first_not_of('_');
    if (first == std::string_view::npos) {
        return std::string(key);
    }
    const std::size_t last = key.find_last_not_of('_');
    const std::string_view body = key.substr(first, last - first + 1);
    // Without an inner underscore the key is returned untouched: the loop below would lower-case
    // "createdAt" to "createdat".
    if (body.find('_') == std::string_view::npos) {
        return std::string(key);
    }
    // "_created_AT_" has the body "created_AT" and becomes "_" + "created" + "At" + "_".
    std::string result(key.substr(0, first));
    bool firstWord = true;
    std::size_t start = 0;
    while (start < body.size()) {
        std::size_t end = body.find('_', start);
        if (end == std::string_view::npos) {
            end = body.size();
        }
        // A doubled underscore gives an empty word, skipped so that word[0] below exists.
        if (end > start) {
            std::string word(body.substr(start, end - start));
            for (char& character : word) {
                character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
            }
            if (!firstWord) {
                word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
            }
            result += word;
            firstWord = false;
        }
        start = end + 1;
    }
    result += key.substr(last + 1);
    return result;
}

namespace StrictJson {

void typeMismatch(const std::string& path, const char* expected)
{
    throw DecodingError{"expected " + std::string(expected) + " at " + path};
}

void outOfRange(const std::string& path)
{
    throw DecodingError{"a number out of range at " + path};
}

namespace {

// The deepest nesting of arrays and objects, brackets inside strings not counted; stops counting past
// `limit`.
int nestingDepth(const QByteArray& text, int limit)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (qsizetype index = 0; index < text.size() && deepest <= limit; ++index) {
        const char character = text[index];
        if (inString) {
            if (character == '\\') {
                // Steps over the escaped character, so that \" does not end the string and expose
                // its brackets to the count.
                ++index;
            } else if (character == '"') {
                inString = false;
            }
        } else if (character == '"') {
            inString = true;
        } else if (character == '[' || character == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (character == ']' || character == '}') {
            --depth;
        }
    }
    return deepest;
}

} // namespace

Decoded<nlohmann::json> parse(const QByteArray& text)
{
    if (nestingDepth(text, maxNestingDepth) > maxNestingDepth) {
        return std::unexpected(DecodingError{"JSON nested deeper than " + std::to_string(maxNestingDepth) + " levels"});
    }
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // which must be checked before use.
    nlohmann::json value = nlohmann::json::parse(text.constBegin(), text.constEnd(), nullptr, false);
    if (value.is_discarded()) {
        return std::unexpected(DecodingError{"malformed JSON"});
    }
    return value;
}

} // namespace StrictJson
