/*
 * Checks the functions service on its own, with fakes for the callable functions, the crash
 * reporter and the console. A test sets the answer or the error for a function by name, starts the
 * call with the completion of an Outcome and waits for it on the main queue. The fake keeps the
 * data and the timeout of each call, so the request can be checked as well as the reply, along
 * with what was recorded and printed. The last test calls the decoding step directly, without a
 * service.
 */
#include "Fakes/FakeCallableFunctions.h"
#include "Fakes/FakeConsole.h"
#include "Fakes/FakeCrashReporter.h"
#include "Services/FunctionsService.h"
#include "Services/ServiceError.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace FunctionsServiceTests {
namespace {

// Waits on the main queue for the one outcome of a call.
template <class T> class Outcome {
public:
    // The returned completion holds a pointer to this object, so an Outcome has to stay alive, and
    // in place, until its call has ended.
    FunctionsService::Completion<T> completion()
    {
        return [this](std::expected<T, AnyError> outcome) {
            ++m_calls;
            m_value = std::move(outcome);
        };
    }
    // Runs the main queue until a value is there and then for 20 ms more, so that a second call of
    // the completion would show in the count. It can be called repeatedly for one outcome: the
    // value stays, and the count must still be 1.
    const std::expected<T, AnyError>& wait()
    {
        EXPECT_TRUE(runMainQueueUntil([this] { return m_value.has_value(); }));
        runMainQueueFor(std::chrono::milliseconds(20));
        EXPECT_EQ(m_calls, 1);
        return *m_value;
    }

private:
    int m_calls = 0;
    std::optional<std::expected<T, AnyError>> m_value;
};

// Wrapped as an AnyError because completions deliver errors in that form and the tests compare
// them with ==.
const AnyError cloudFunctionFailed(ServiceError::cloudFunctionFailed());

class FunctionsServiceTest : public testing::Test {
protected:
    std::shared_ptr<FakeCallableFunctions> functions = std::make_shared<FakeCallableFunctions>();
    std::shared_ptr<FakeCrashReporter> crashReporter = std::make_shared<FakeCrashReporter>();
    std::shared_ptr<FakeConsole> console = std::make_shared<FakeConsole>();
    FunctionsService service{functions, crashReporter, console};

    // Gives the source only when exactly one error is recorded, and an empty string for none or
    // several. Comparing it with a name therefore checks the count as well.
    QString recordedSource() const
    {
        const auto records = crashReporter->records();
        return records.size() == 1 ? records.front().userInfo.value("source") : QString();
    }
};

// The answer spells the address key image_url, while the next test uses imageUrl; both have to
// decode.
TEST_F(FunctionsServiceTest, UploadCharacterSendsItsParametersAndReadsEitherKeyCase)
{
    functions->answerWith("UploadCharacter",
                          {{"success", true}, {"data", {{"id", "c1"}, {"image_url", "file:///s/c1.jpg"}}}});
    Outcome<UploadCharacterResponse> outcome;
    service.uploadCharacter("AAAA", CharacterType::grandMother, outcome.completion());

    const auto& response = outcome.wait();
    ASSERT_TRUE(response) << response.error().localizedDescription().toStdString();
    EXPECT_EQ(response->data, (UploadCharacterResponseData{"c1", "file:///s/c1.jpg"}));
    ASSERT_EQ(functions->calls.size(), 1u);
    // The enum value grandMother goes out as the text "grand_mother".
    EXPECT_EQ(functions->calls[0].data, (nlohmann::json{{"base64Image", "AAAA"}, {"type", "grand_mother"}}));
    EXPECT_EQ(functions->calls[0].timeout, std::chrono::seconds(180));
    ASSERT_EQ(console->printed().size(), 1);
    EXPECT_TRUE(console->printed()[0].startsWith("Upload character request response -> "));
    EXPECT_TRUE(crashReporter->records().empty());
}

// A reply that decodes but says success is false becomes cloudFunctionFailed and is recorded. A
// reply without its data fails earlier, at decoding, and that error goes to the caller without a
// record.
TEST_F(FunctionsServiceTest, UnsuccessfulUploadIsRecordedButAnUndecodableOneIsNot)
{
    functions->answerWith("UploadCharacter", {{"success", false}, {"data", {{"id", ""}, {"imageUrl", ""}}}});
    Outcome<UploadCharacterResponse> failed;
    service.uploadCharacter("AAAA", CharacterType::pet, failed.completion());
    ASSERT_FALSE(failed.wait());
    EXPECT_EQ(failed.wait().error(), cloudFunctionFailed);
    EXPECT_EQ(recordedSource(), "uploadCharacterRequest");

    // Removes the record of the first failure, which would otherwise make the closing check for an
    // empty list fail.
    crashReporter->clear();
    functions->answerWith("UploadCharacter", {{"success", false}});
    Outcome<UploadCharacterResponse> undecodable;
    service.uploadCharacter("AAAA", CharacterType::pet, undecodable.completion());
    ASSERT_FALSE(undecodable.wait());
    EXPECT_EQ(undecodable.wait().error().domain(), "corvel.DecodingError");
    EXPECT_TRUE(crashReporter->records().empty());
}

// An input goes out as an object with all four of its keys, even where the text is empty.
TEST_F(FunctionsServiceTest, GenerateFromThemeSendsInputsAsObjectsAndAnEmptyListAsAnEmptyArray)
{
    functions->answerWith("GenerateFromTheme", {{"success", true}, {"data", {{"generation_id", "g1"}}}});
    Outcome<GenerateFromThemeResponse> withInputs;
    service.generateFromTheme("space", {{"boy", "file:///s/p.jpg", "", ""}}, withInputs.completion());
    ASSERT_TRUE(withInputs.wait());
    EXPECT_EQ(withInputs.wait()->data->generationId, "g1");
    EXPECT_EQ(functions->calls.back().data,
              nlohmann::json::parse(R"({"themeId": "space", "inputs": [{"type": "boy", "image_url": "file:///s/p.jpg",
                                        "character_id": "", "celebrity_id": ""}]})"));

    Outcome<GenerateFromThemeResponse> empty;
    service.generateFromTheme("space", {}, empty.completion());
    ASSERT_TRUE(empty.wait());
    // A nlohmann json value starts out as null, so a list built only by adding elements would stay
    // null when there are none. The request must hold [] in that case.
    EXPECT_EQ(functions->calls.back().data["inputs"], nlohmann::json::array());
    EXPECT_TRUE(console->printed().back().startsWith("Generate from theme request response -> "));
}

// The error text in the reply becomes a custom ServiceError that shows the same text to the user.
// A reply without an error field gets "Unknown error" in its place, and both are recorded under
// the same source.
TEST_F(FunctionsServiceTest, UnsuccessfulThemedGenerationFailsWithTheServersTextOrUnknownError)
{
    for (const auto& [answer, text] :
         {std::pair{nlohmann::json{{"success", false}, {"error", "Theme retired"}}, "Theme retired"},
          std::pair{nlohmann::json{{"success", false}}, "Unknown error"}}) {
        // recordedSource wants exactly one record, so the one from the first round has to go
        // before the second.
        crashReporter->clear();
        functions->answerWith("GenerateFromTheme", answer);
        Outcome<GenerateFromThemeResponse> outcome;
        service.generateFromTheme("space", {}, outcome.completion());
        ASSERT_FALSE(outcome.wait());
        EXPECT_EQ(outcome.wait().error(), AnyError(ServiceError::custom(text)));
        EXPECT_EQ(outcome.wait().error().localizedDescription(), text);
        EXPECT_EQ(recordedSource(), "generateFromThemeRequest");
    }
}

// An error from the call itself is neither wrapped nor replaced, and the service leaves no record
// and prints nothing for it, whichever of the three functions failed.
TEST_F(FunctionsServiceTest, BackendErrorsReachTheCallerUnchanged)
{
    const BackendError offline(BackendError::Code::unavailable, "The network is down.");
    for (const char* name : {"UploadCharacter", "GenerateFromTheme", "GetImageDescription"}) {
        functions->failWith(name, offline);
    }
    // All three calls are started before the first wait, which may then deliver the other outcomes
    // too. Each call needs an Outcome of its own for that.
    Outcome<UploadCharacterResponse> upload;
    Outcome<GenerateFromThemeResponse> generate;
    Outcome<GetImageDescriptionReponse> describe;
    service.uploadCharacter("AAAA", CharacterType::boy, upload.completion());
    service.generateFromTheme("space", {}, generate.completion());
    service.getImageDescription("AAAA", describe.completion());

    EXPECT_EQ(upload.wait().error(), AnyError(offline));
    EXPECT_EQ(generate.wait().error(), AnyError(offline));
    EXPECT_EQ(describe.wait().error(), AnyError(offline));
    EXPECT_TRUE(crashReporter->records().empty());
    EXPECT_TRUE(console->printed().isEmpty());
}

// A false success does not count as a failure here, unlike in an upload or a themed generation:
// the reply comes through with its flag as it was sent.
TEST_F(FunctionsServiceTest, ImageDescriptionIsDecodedWithoutLookingAtSuccess)
{
    functions->answerWith("GetImageDescription", {{"success", false}, {"data", {{"description", "QQ=="}}}});
    Outcome<GetImageDescriptionReponse> outcome;
    service.getImageDescription("AAAA", outcome.completion());
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(*outcome.wait(), (GetImageDescriptionReponse{false, {"QQ=="}}));
    EXPECT_EQ(functions->calls.back().data, (nlohmann::json{{"image", "AAAA"}}));
    EXPECT_EQ(functions->calls.back().timeout, std::chrono::seconds(180));
}

TEST(DecodeCallableResultTest, CallErrorWinsThenMissingOrUndecodableResultIsADecodingError)
{
    std::vector<std::expected<GetImageDescriptionReponse, AnyError>> outcomes;
    const FunctionsService::Completion<GetImageDescriptionReponse> record = [&](auto outcome) {
        outcomes.push_back(std::move(outcome));
    };
    const AnyError offline(BackendError(BackendError::Code::unavailable, "offline"));
    const nlohmann::json valid{{"success", true}, {"data", {{"description", "QQ=="}}}};

    // The four calls pass a result together with an error, neither of them, a result without its
    // data, and a sound result. In the first one the error has to win although the result would
    // decode. The checks below go by this order.
    FunctionsService::decodeCallableResult(std::optional(valid), std::optional(offline), record);
    FunctionsService::decodeCallableResult<GetImageDescriptionReponse>(std::nullopt, std::nullopt, record);
    FunctionsService::decodeCallableResult(std::optional(nlohmann::json{{"success", true}}), std::nullopt, record);
    FunctionsService::decodeCallableResult(std::optional(valid), std::nullopt, record);

    // The completion runs inside decodeCallableResult, so all four outcomes are there without
    // running the main queue.
    ASSERT_EQ(outcomes.size(), 4u);
    EXPECT_EQ(outcomes[0].error(), offline);
    EXPECT_EQ(outcomes[1].error().domain(), "corvel.DecodingError");
    EXPECT_EQ(outcomes[2].error().domain(), "corvel.DecodingError");
    EXPECT_EQ(outcomes[3], (GetImageDescriptionReponse{true, {"QQ=="}}));
}

} // namespace
} // namespace FunctionsServiceTests
