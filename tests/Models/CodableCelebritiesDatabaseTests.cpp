/*
 * Decodes celebrity catalogues from JSON and checks both the resulting records and the limits on
 * their size. Two parameterized suites call CodableCelebritiesDatabase::decode: one with small
 * handwritten documents, the other with generated ones at a limit or just past it. A document is
 * taken whole or refused whole, so one bad field in one picture loses the entire catalogue.
 * Refusals in the second suite must also name the limit that was passed.
 */
#include "Models/CodableCelebritiesDatabase.h"

#include <gtest/gtest.h>

namespace CodableCelebritiesDatabaseTests {
namespace {

using Picture = CodableCelebrity::Picture;
using License = CodableCelebrity::PictureLicense;

// Wraps one picture in the smallest catalogue that can hold it, with a single celebrity named Ada,
// so a row only has to spell out the picture fields it is about.
CodableCelebritiesDatabase withPicture(Picture picture)
{
    return {{{.name = "Ada", .imgs = {std::move(picture)}}}};
}

struct DecodingCase {
    const char* name;
    const char* document;
    std::optional<CodableCelebritiesDatabase> decoded; // none: the whole document is refused
};

// GoogleTest finds this by the type of its argument and uses it to show a parameter. Without it,
// the row would be dumped as raw bytes. It has to stay in the namespace of the type.
void PrintTo(const DecodingCase& row, std::ostream* stream)
{
    *stream << row.name;
}

class CodableCelebritiesDatabaseTest : public testing::TestWithParam<DecodingCase> {};

TEST_P(CodableCelebritiesDatabaseTest, DecodesStrictlyWithTheKeysAsWritten)
{
    const auto decoded = CodableCelebritiesDatabase::decode(GetParam().document);
    if (GetParam().decoded) {
        ASSERT_TRUE(decoded.has_value()) << decoded.error().message;
        // Compares the whole catalogue, so a field that was read wrongly or should have stayed
        // absent fails the row as well.
        EXPECT_EQ(*decoded, *GetParam().decoded);
    } else {
        EXPECT_FALSE(decoded.has_value());
    }
}

// The rows mark the line between lenient and strict. Null or missing picture fields are absent,
// unknown keys are skipped, and a whole number such as 2 passes as a score of 2.0. An index of
// 1.5, a null name or a missing imgs list is refused, though an empty list is fine. An empty
// license object stays a license with no fields, distinct from none. Row names become test names,
// so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Documents, CodableCelebritiesDatabaseTest,
    testing::Values(
        DecodingCase{"emptyCatalogue", R"({"celebrities": []})", CodableCelebritiesDatabase{}},
        DecodingCase{"everyField",
                     R"({"celebrities": [{"name": "Ada", "imgDescription": "curly hair", "imgs": [
                          {"index": 3, "url": "https://p.test/a.png", "aestheticScore": 0.5,
                           "license": {"author": "Bo", "licenseName": "CC0"}}]}]})",
                     CodableCelebritiesDatabase{{{.name = "Ada",
                                                  .imgs = {{.index = 3,
                                                            .url = "https://p.test/a.png",
                                                            .license = License{"CC0", "Bo"},
                                                            .aestheticScore = 0.5}},
                                                  .imgDescription = "curly hair"}}}},
        DecodingCase{"emptyPictureList", R"({"celebrities": [{"name": "Ada", "imgs": []}]})",
                     CodableCelebritiesDatabase{{{.name = "Ada"}}}},
        DecodingCase{"wholeScore", R"({"celebrities": [{"name": "Ada", "imgs": [{"aestheticScore": 2}]}]})",
                     withPicture({.aestheticScore = 2.0})},
        DecodingCase{"emptyLicense", R"({"celebrities": [{"name": "Ada", "imgs": [{"license": {}}]}]})",
                     withPicture({.license = License{}})},
        DecodingCase{"nullsAreAbsent",
                     R"({"celebrities": [{"name": "Ada", "imgDescription": null, "imgs": [
                          {"url": null, "license": null, "index": null, "aestheticScore": null}]}]})",
                     withPicture({})},
        DecodingCase{"extraKeysIgnored",
                     R"({"version": 2, "celebrities": [{"name": "Ada", "age": 3, "imgs": [
                          {"url": "u", "w": 1, "license": {"author": "Bo", "year": 1}}]}]})",
                     withPicture({.url = "u", .license = License{.author = "Bo"}})},
        DecodingCase{"keysAreCaseSensitive", R"({"Celebrities": []})", std::nullopt},
        DecodingCase{"celebrityWithoutPictures", R"({"celebrities": [{"name": "Ada"}]})", std::nullopt},
        DecodingCase{"nullName", R"({"celebrities": [{"name": null, "imgs": []}]})", std::nullopt},
        DecodingCase{"fractionalIndex", R"({"celebrities": [{"name": "Ada", "imgs": [{"index": 1.5}]}]})",
                     std::nullopt},
        DecodingCase{"scoreAsText", R"({"celebrities": [{"name": "Ada", "imgs": [{"aestheticScore": "1"}]}]})",
                     std::nullopt},
        DecodingCase{"urlAsNumber", R"({"celebrities": [{"name": "Ada", "imgs": [{"url": 1}]}]})", std::nullopt},
        DecodingCase{"notJson", R"({"celebrities": [)", std::nullopt}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A catalogue of `celebrities`, each with `picturesEach` pictures, under `wrapper` ("%1" stands for the
// celebrity array); padded with spaces to `minimumBytes`.
QByteArray catalogue(std::size_t celebrities, std::size_t picturesEach, const char* wrapper = R"({"celebrities": %1})",
                     qsizetype minimumBytes = 0)
{
    // Built once and repeated for each celebrity, so the total number of pictures is celebrities
    // times picturesEach.
    QByteArray pictures;
    for (std::size_t index = 0; index < picturesEach; ++index) {
        pictures += QByteArray(index == 0 ? "" : ",") + R"({"url": "u"})";
    }
    QByteArray list = "[";
    for (std::size_t index = 0; index < celebrities; ++index) {
        list += QByteArray(index == 0 ? "" : ",") + R"({"name": "C", "imgs": [)" + pictures + "]}";
    }
    list += "]";
    // The texts joined above contain only ASCII, so going through Latin-1 and back leaves the
    // bytes and their count unchanged.
    QByteArray document = QString::fromLatin1(wrapper).arg(QString::fromLatin1(list)).toLatin1();
    if (document.size() < minimumBytes) {
        // JSON allows white space after the root value. Padding therefore changes the size of the
        // document without changing what it decodes to, which isolates the byte limit from the two
        // counts.
        document += QByteArray(minimumBytes - document.size(), ' ');
    }
    return document;
}

struct BoundCase {
    const char* name;
    // Holds the generated text itself, not a pointer to a literal, because catalogue returns a
    // temporary.
    QByteArray document;
    std::optional<std::size_t> celebrities; // none: refused, with `refusal` in its message
    const char* refusal;
};

void PrintTo(const BoundCase& row, std::ostream* stream)
{
    *stream << row.name;
}

class CatalogueBoundTest : public testing::TestWithParam<BoundCase> {};

TEST_P(CatalogueBoundTest, RefusesADocumentPastItsBoundsWhole)
{
    const BoundCase& row = GetParam();
    const auto decoded = CodableCelebritiesDatabase::decode(row.document);
    if (row.celebrities) {
        ASSERT_TRUE(decoded.has_value()) << decoded.error().message;
        EXPECT_EQ(decoded->celebrities.size(), *row.celebrities);
    } else {
        ASSERT_FALSE(decoded.has_value());
        // Looks for a word from the message, so a document refused for another reason, such as
        // broken JSON or a different limit, does not pass.
        EXPECT_NE(decoded.error().message.find(row.refusal), std::string::npos) << decoded.error().message;
    }
}

constexpr auto maxCelebrities = CodableCelebritiesDatabase::maxCelebrities;
constexpr auto maxPictures = CodableCelebritiesDatabase::maxPictures;

// Each limit is inclusive: the exact value decodes and one more is refused. Pictures are counted
// over the whole catalogue, not per celebrity: maxPictures / 10 celebrities with ten pictures each
// are accepted, which meets the limit exactly if it divides by ten. Those rows also rely on the
// other limits leaving room, so a change to one constant can make a row fail on another.
INSTANTIATE_TEST_SUITE_P(
    Bounds, CatalogueBoundTest,
    testing::Values(
        BoundCase{"mostCelebrities", catalogue(maxCelebrities, 1), maxCelebrities, ""},
        BoundCase{"oneCelebrityTooMany", catalogue(maxCelebrities + 1, 1), std::nullopt, "celebrities"},
        BoundCase{"mostPictures", catalogue(maxPictures / 10, 10), maxPictures / 10, ""},
        BoundCase{"onePictureTooMany", catalogue(1, maxPictures + 1), std::nullopt, "pictures"},
        // Only the root's list holds the catalogue; a list of that name anywhere else is an ignored key.
        BoundCase{"aListElsewhereIsNotCounted",
                  catalogue(maxCelebrities + 1, 1, R"({"celebrities": [], "archive": {"celebrities": %1}})"), 0, ""},
        BoundCase{"largestDocument",
                  catalogue(1, 1, R"({"celebrities": %1})", CodableCelebritiesDatabase::maxDocumentBytes), 1, ""},
        BoundCase{"oneByteTooMany",
                  catalogue(1, 1, R"({"celebrities": %1})", CodableCelebritiesDatabase::maxDocumentBytes + 1),
                  std::nullopt, "MiB"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace CodableCelebritiesDatabaseTests
