/*
 * Pins down the JSON shapes exchanged with the backend: which keys requests carry, and which
 * answers decode or are refused. Answers are parsed from literal texts and handed to StrictJson
 * under a key decoding that either takes keys as written or turns snake case into camel case.
 * Tables of documents cover the accepted and refused shapes, while separate checks compare the
 * decoded values. Requests are compared with whole JSON objects, so an extra or absent key fails
 * too. The last test ties the error descriptions to the localized texts.
 */
#include "Fakes/FakeConsole.h"
#include "Models/APIRequestError.h"
#include "Models/GenerateBabyError.h"
#include "Models/GenerateBabyResponse.h"
#include "Models/GenerateFromThemeInput.h"
#include "Models/GenerateFromThemeResponse.h"
#include "Models/GenerateRequest.h"
#include "Models/GetImageDescriptionReponse.h"
#include "Models/UploadCharacterResponse.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Json/JsonCoder.h"

#include <gtest/gtest.h>

namespace CallableRecordsTests {
namespace {

nlohmann::json parsed(const char* text)
{
    // Throws on text that is not JSON, so a typing mistake in a table stops the test instead of
    // passing as a refused document.
    return nlohmann::json::parse(text);
}

// A response text and whether it decodes, under one key decoding.
struct DecodingCase {
    const char* document;
    bool decodes;
};

// Checks only whether decoding succeeds, not what it yields. The record type cannot be deduced
// from the arguments and has to be named at the call.
template <JsonRecord T> void expectDecodings(const std::vector<DecodingCase>& cases, KeyDecoding keys)
{
    for (const auto& [document, decodes] : cases) {
        EXPECT_EQ(StrictJson::decodeRecord<T>(parsed(document), keys).has_value(), decodes) << document;
    }
}

TEST(GenerateFromThemeInputTest, LeavesAbsentOptionalsOutAndRoundTrips)
{
    const GenerateFromThemeInput uploaded{"boy", "https://example.org/p.jpg", std::nullopt, std::nullopt};
    EXPECT_EQ(uploaded.toJson(), parsed(R"({"type": "boy", "image_url": "https://example.org/p.jpg"})"));

    // An empty text is not an absent one: both identifiers are sent as "", whereas nullopt in the
    // record above drops their keys.
    const GenerateFromThemeInput fromSlot{"father", "https://example.org/q.jpg", "", ""};
    EXPECT_EQ(fromSlot.toJson(),
              parsed(R"({"type": "father", "image_url": "https://example.org/q.jpg", "character_id": "",
                         "celebrity_id": ""})"));

    for (const auto& input : {uploaded, fromSlot, GenerateFromThemeInput{"pet", {}, "c9", "s1"}}) {
        const auto encoded = JsonEncoder::encode(input);
        ASSERT_TRUE(encoded);
        EXPECT_EQ(JsonDecoder::decode<GenerateFromThemeInput>(*encoded), input);
    }
    // A null address is accepted like a missing one, but type is required, and a value of the
    // wrong JSON type is refused even for an optional key.
    expectDecodings<GenerateFromThemeInput>({{R"({"type": "boy", "image_url": null})", true},
                                             {R"({"image_url": "x"})", false},
                                             {R"({"type": 1})", false},
                                             {R"({"type": "boy", "celebrity_id": 3})", false}},
                                            KeyDecoding::useKeys);
}

TEST(GenerateFromThemeResponseTest, DecodesWithEitherKeyCaseAndRejectsMalformedAnswers)
{
    // The conversion maps generation_id to generationId. Keys already in camel case pass
    // unchanged, which is why the table below can mix both forms in one document.
    const auto decoded = StrictJson::decodeRecord<GenerateFromThemeResponse>(
        parsed(R"({"success": true, "data": {"generation_id": "g1"}})"), KeyDecoding::convertFromSnakeCase);
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(*decoded, (GenerateFromThemeResponse{true, std::nullopt, GenerateFromThemeResponseData{"g1", {}}}));

    // success must be a real boolean, so the text "true" is refused. error and data may be null or
    // absent, but data that is present must be an object with a generationId in text form; an
    // image address alone is not enough.
    expectDecodings<GenerateFromThemeResponse>(
        {
            {R"({"success": false, "error": "No theme"})", true},
            {R"({"success": true, "data": {"generationId": "g1", "image_url": "https://x/y.png"}})", true},
            {R"({"success": true, "data": null, "error": null})", true},
            {R"({"data": {"generationId": "g1"}})", false},
            {R"({"success": "true"})", false},
            {R"({"success": null})", false},
            {R"({"success": true, "error": 404})", false},
            {R"({"success": true, "data": {"imageUrl": "https://x/y.png"}})", false},
            {R"({"success": true, "data": {"generationId": 7}})", false},
            {R"({"success": true, "data": []})", false},
            {R"([])", false},
        },
        KeyDecoding::convertFromSnakeCase);
}

TEST(UploadCharacterResponseTest, NeedsDataEvenWhenUnsuccessfulAndReadsSnakeCaseAddresses)
{
    const auto snake = StrictJson::decodeRecord<UploadCharacterResponse>(
        parsed(R"({"success": true, "data": {"id": "c1", "image_url": "https://x/c1.jpg"}})"),
        KeyDecoding::convertFromSnakeCase);
    // The same answer with its address key in camel case has to give an equal record under the
    // same decoding.
    const auto camel = StrictJson::decodeRecord<UploadCharacterResponse>(
        parsed(R"({"success": true, "data": {"id": "c1", "imageUrl": "https://x/c1.jpg"}})"),
        KeyDecoding::convertFromSnakeCase);
    ASSERT_TRUE(snake && camel);
    EXPECT_EQ(*snake, *camel);
    EXPECT_EQ(snake->data.imageUrl, "https://x/c1.jpg");

    // Unlike the theme response, an unsuccessful answer that carries only an error does not decode
    // here. Callers expecting the error text from such an answer get a decoding failure.
    expectDecodings<UploadCharacterResponse>(
        {
            {R"({"success": false, "error": "No theme"})", false},
            {R"({"success": false, "data": {"id": "c1", "imageUrl": "u"}})", true},
            {R"({"success": true, "data": null})", false},
            {R"({"success": true, "data": {"id": "c1"}})", false},
            {R"({"success": true, "data": {"id": 1, "imageUrl": "u"}})", false},
            {R"({"success": 1, "data": {"id": "c1", "imageUrl": "u"}})", false},
        },
        KeyDecoding::convertFromSnakeCase);

    const UploadCharacterResponseData data{"c1", "https://x/c1.jpg"};
    EXPECT_EQ(JsonDecoder::decode<UploadCharacterResponseData>(*JsonEncoder::encode(data)), data);
}

TEST(GetImageDescriptionReponseTest, RoundTripsAndNeedsEveryKey)
{
    const GetImageDescriptionReponse response{false, {"QSBzbWlsaW5nIGZhY2U="}};
    // success is false in this record, yet its data must still survive the round trip.
    EXPECT_EQ(JsonDecoder::decode<GetImageDescriptionReponse>(*JsonEncoder::encode(response)), response);

    // No level is optional: data, its description and the text inside are all needed, and null
    // does not stand in for any of them.
    expectDecodings<GetImageDescriptionReponse>(
        {
            {R"({"success": true})", false},
            {R"({"success": true, "data": {}})", false},
            {R"({"success": true, "data": {"description": null}})", false},
            {R"({"success": true, "data": {"description": ["a"]}})", false},
            // The plain decoder takes keys as they stand.
            {R"({"success": true, "data": {"Description": "a"}})", false},
        },
        KeyDecoding::useKeys);
}

TEST(GenerateBabyResponseTest, DataIsOptionalButItsGenerationIdIsNot)
{
    const auto onlyId =
        StrictJson::decodeRecord<GenerateBabyResponse>(parsed(R"({"success": true, "data": {"generationId": "g1"}})"));
    ASSERT_TRUE(onlyId);
    // The address may be absent while the identifier is present. The reverse, an address without
    // generationId, is refused in the table below.
    EXPECT_EQ(onlyId->data, (GenerateBabyResponseData{std::nullopt, "g1"}));

    const auto failedWithAddress = StrictJson::decodeRecord<GenerateBabyResponse>(
        parsed(R"({"success": false, "data": {"generationId": "g1", "imageUrl": "https://x/b.jpg"}})"));
    ASSERT_TRUE(failedWithAddress);
    // An unsuccessful answer keeps its data, so a reader has to look at success and not take the
    // presence of an address as a sign of it.
    EXPECT_EQ(failedWithAddress->data->imageUrl, "https://x/b.jpg");

    // Keys are taken as written here, so generation_id counts as a missing generationId and the
    // document fails. The theme response accepts that spelling because it is decoded with
    // conversion.
    expectDecodings<GenerateBabyResponse>(
        {
            {R"({"success": true})", true},
            {R"({"success": true, "data": null})", true},
            {R"({"success": true, "data": {"imageUrl": "u"}})", false},
            {R"({"success": true, "data": {"generation_id": "g1"}})", false},
            {R"({"success": true, "data": {"generationId": "g1", "imageUrl": false}})", false},
            {R"({"data": {"generationId": "g1"}})", false},
        },
        KeyDecoding::useKeys);
}

TEST(GenerateRequestTest, SendsEveryKeyWithNullDescriptionsWhenThereAreNone)
{
    FakeConsole console;
    const GenerateRequest request{"A", "B", Gender::girl, "v2", std::nullopt, "Curly hair"};
    // Pictures and descriptions travel as Base64: the single byte "A" becomes "QQ==". The absent
    // description is sent as an explicit null under its key, and age goes out as 4 although
    // nothing here sets it.
    EXPECT_EQ(request.data(console), (nlohmann::json{{"pictureA", "QQ=="},
                                                     {"pictureB", "Qg=="},
                                                     {"gender", "girl"},
                                                     {"age", 4},
                                                     {"model", "v2"},
                                                     {"pictureA_description", nullptr},
                                                     {"pictureB_description", "Q3VybHkgaGFpcg=="}}));
    // An absent description is a normal case and must not be reported as a failed conversion.
    EXPECT_TRUE(console.printed().isEmpty());
}

TEST(GenerateRequestTest, DescriptionWithoutAUtf8FormIsPrintedAndSentAsNull)
{
    FakeConsole console;
    // 0xD800 is the first half of a surrogate pair. Without its second half it stands for no
    // character, so it has no valid UTF-8 form.
    const QString loneSurrogate(QChar(0xD800));
    const GenerateRequest request{"A", "B", Gender::boy, "v2", loneSurrogate, ""};
    const nlohmann::json data = request.data(console);
    EXPECT_TRUE(data["pictureA_description"].is_null());
    // An empty description converts without trouble and stays "", apart from the null of the
    // failed one. That is also why just one message is printed.
    EXPECT_EQ(data["pictureB_description"], "");
    EXPECT_EQ(console.printed(), QStringList{"Failed to convert JSON string to data"});
}

TEST(GenerateFamilyRequestTest, SpecialEventKeyOnlyWhenSet)
{
    // The two empty values are treated differently: the missing third picture is still sent as "",
    // while an empty specialEvent leaves its key out.
    GenerateFamilyRequest request{"A", "B", {}, Gender::girlandfamily, ""};
    EXPECT_EQ(
        request.data(),
        (nlohmann::json{{"pictureA", "QQ=="}, {"pictureB", "Qg=="}, {"pictureC", ""}, {"gender", "girlandfamily"}}));
    request.existingBabyPicture = "C";
    request.specialEvent = "halloween";
    // The four fixed keys plus specialEvent. Setting pictureC changes its value but adds no key.
    EXPECT_EQ(request.data().size(), 5u);
    EXPECT_EQ(request.data()["specialEvent"], "halloween");
    EXPECT_EQ(request.data()["pictureC"], "Qw==");
}

TEST(CallableErrorsTest, DescriptionsComeFromTheTextTable)
{
    EXPECT_EQ(AnyError(APIRequestError::cannotDecode).localizedDescription(), localized("common.error.cannotDecode"));
    for (const auto& [error, key] :
         {std::pair{GenerateBabyError::cannotGenerate, "generateBaby.error.cannotGenerate"},
          std::pair{GenerateBabyError::downloadFailed, "generateBaby.error.downloadFailed"},
          std::pair{GenerateBabyError::defaultPathsEmpty, "generateBaby.error.defaultPathsEmpty"}}) {
        EXPECT_EQ(localizedDescription(error), localized(key));
        // If a lookup without a text gave back the bare key, both sides of the comparison above
        // could agree on it. This one makes sure a real text was found.
        EXPECT_NE(localizedDescription(error), key) << "the key has a text";
    }
}

} // namespace
} // namespace CallableRecordsTests
