/*
 * Decodes the downloaded catalogue after checking it against its bounds. decode() compares the
 * byte count first, then runs a SAX parse through CatalogueCounter, which follows the nesting on a
 * stack of roles and aborts at the first celebrity or picture too many. If no bound was exceeded,
 * JsonDecoder reads the same bytes again and builds the records through fromJson().
 */
#include "Models/CodableCelebritiesDatabase.h"

#include "Platform/Json/JsonCoder.h"

#include <string>
#include <vector>

namespace {

// Counts the celebrities of the root's "celebrities" array and the pictures of their "imgs" arrays as the
// text is read, without building anything, and stops at the first one past its bound. Malformed text also
// stops it; the decoder then says what is wrong.
class CatalogueCounter {
public:
    // Tells which bound stopped the parse; malformed text leaves it at nothing.
    enum class Exceeded { nothing, celebrities, pictures };

    Exceeded exceeded() const { return m_exceeded; }

    // Returning true from a handler keeps the parser going, and scalars are never counted,
    // wherever they stand.
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(nlohmann::json::number_integer_t) { return true; }
    bool number_unsigned(nlohmann::json::number_unsigned_t) { return true; }
    bool number_float(nlohmann::json::number_float_t, const std::string&) { return true; }
    bool string(std::string&) { return true; }
    bool binary(nlohmann::json::binary_t&) { return true; }
    bool key(std::string& key)
    {
        // start_array() is not told the name its array is stored under, so the key is kept for it.
        m_lastKey = std::move(key);
        return true;
    }
    bool start_object(std::size_t)
    {
        const Role parent = this->parent();
        // The count rises before the comparison: celebrity 5,000 passes, and 5,001 stops the
        // parse. Only objects count; other values in the list are left to the decoder.
        if (parent == Role::celebrityList && ++m_celebrities > CodableCelebritiesDatabase::maxCelebrities) {
            m_exceeded = Exceeded::celebrities;
            return false;
        }
        // Pictures are totalled over the whole document, not per celebrity.
        if (parent == Role::pictureList && ++m_pictures > CodableCelebritiesDatabase::maxPictures) {
            m_exceeded = Exceeded::pictures;
            return false;
        }
        // parent() gives other at the outermost level, so the root has to be recognized by the
        // empty stack.
        m_open.push_back(m_open.empty() ? Role::root : parent == Role::celebrityList ? Role::celebrity : Role::other);
        return true;
    }
    bool end_object()
    {
        // Each accepted start pushed one role, so there is one to pop for each end.
        m_open.pop_back();
        return true;
    }
    bool start_array(std::size_t)
    {
        const Role parent = this->parent();
        // Directly inside an object, the last key read is the array's own. Checking the parent as
        // well keeps an "imgs" or "celebrities" array at another depth from being counted.
        m_open.push_back(parent == Role::root && m_lastKey == "celebrities" ? Role::celebrityList
                         : parent == Role::celebrity && m_lastKey == "imgs" ? Role::pictureList
                                                                            : Role::other);
        return true;
    }
    bool end_array()
    {
        m_open.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    enum class Role { root, celebrityList, celebrity, pictureList, other };

    // With nothing open it answers other, so an outermost value is never taken for a list entry.
    Role parent() const { return m_open.empty() ? Role::other : m_open.back(); }

    std::vector<Role> m_open;
    std::string m_lastKey;
    std::size_t m_celebrities = 0;
    std::size_t m_pictures = 0;
    Exceeded m_exceeded = Exceeded::nothing;
};

} // namespace

CodableCelebritiesDatabase CodableCelebritiesDatabase::fromJson(const JsonObject& object)
{
    return {.celebrities = object.required<std::vector<CodableCelebrity>>("celebrities")};
}

Decoded<CodableCelebritiesDatabase> CodableCelebritiesDatabase::decode(const QByteArray& document)
{
    // Refused before anything is built from it: a document past a bound costs no more than its count.
    if (document.size() > maxDocumentBytes) {
        // The division turns the byte bound into the 8 shown in the message.
        return std::unexpected(
            DecodingError{"the catalogue is larger than " + std::to_string(maxDocumentBytes / (1024 * 1024)) + " MiB"});
    }
    CatalogueCounter counter;
    // The returned flag is ignored because it is false both for a bound and for malformed text;
    // exceeded() tells them apart.
    nlohmann::json::sax_parse(document.constBegin(), document.constEnd(), &counter);
    switch (counter.exceeded()) {
    case CatalogueCounter::Exceeded::celebrities:
        return std::unexpected(
            DecodingError{"the catalogue holds more than " + std::to_string(maxCelebrities) + " celebrities"});
    case CatalogueCounter::Exceeded::pictures:
        return std::unexpected(
            DecodingError{"the catalogue holds more than " + std::to_string(maxPictures) + " pictures"});
    case CatalogueCounter::Exceeded::nothing:
        break;
    }
    return JsonDecoder::decode<CodableCelebritiesDatabase>(document);
}
