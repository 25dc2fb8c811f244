/*
 * Turns each request into a call of a named backend function and hands the outcome to the caller's
 * completion as a record or an error. uploadCharacter and generateFromTheme send a parameter
 * dictionary and pass the answer through decodeAnswer; one that decodes but reports no success
 * becomes a ServiceError, which is recorded first and delivered second. getImageDescription sends
 * plain data and leaves the outcome to decodeCallableResult, without printing or recording. The
 * callbacks hold the console and crash reporter they need rather than the service, so a call can
 * finish after the service is gone.
 */
#include "Services/FunctionsService.h"

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Json/JsonCoder.h"
#include "Platform/PlatformSet.h"
#include "Services/ServiceError.h"

namespace {

constexpr auto sourceKey = "source";
constexpr auto uploadCharacterSource = "uploadCharacterRequest";
constexpr auto generateFromThemeSource = "generateFromThemeRequest";
constexpr auto unknownError = "Unknown error";

// The encoded list of inputs read back as the JSON tree that goes to the backend.
std::expected<nlohmann::json, AnyError> inputsTree(const std::vector<GenerateFromThemeInput>& inputs)
{
    const auto encoded = JsonEncoder::encode(inputs);
    if (!encoded) {
        return std::unexpected(AnyError(encoded.error()));
    }
    // Encoding gives text while the parameter dictionary takes a tree, hence the second pass; a
    // failure in either step reaches the caller as an AnyError.
    auto tree = StrictJson::parse(*encoded);
    if (!tree) {
        return std::unexpected(AnyError(tree.error()));
    }
    return std::move(*tree);
}

// Adds the user-facing description and the name of the request to the error's own details, so a
// report shows which of the two recorded requests it came from.
void record(CrashReporter& crashReporter, const AnyError& error, const QString& source)
{
    ReportedError reported = error.reported();
    reported.userInfo.insert(ReportedError::descriptionKey, error.localizedDescription());
    reported.userInfo.insert(sourceKey, source);
    crashReporter.record(reported);
}

// Prints the answer, then decodes it with the decoder that turns snake_case keys into the record's names.
template <JsonRecord T>
std::expected<T, AnyError> decodeAnswer(Console& console, const QString& consolePrefix, const nlohmann::json& result)
{
    // Printed before decoding, so that an answer that does not decode can still be read in the
    // console.
    console.print(consolePrefix + QString::fromStdString(result.dump()));
    auto decoded = StrictJson::decodeRecord<T>(result, KeyDecoding::convertFromSnakeCase);
    if (!decoded) {
        return std::unexpected(AnyError(decoded.error()));
    }
    return std::move(*decoded);
}

} // namespace

FunctionsService::FunctionsService()
    : FunctionsService(PlatformSet::current().callableFunctions, PlatformSet::current().crashReporter,
                       PlatformSet::current().console)
{
}

FunctionsService::FunctionsService(std::shared_ptr<CallableFunctions> functions,
                                   std::shared_ptr<CrashReporter> crashReporter, std::shared_ptr<Console> console)
    : m_functions(std::move(functions))
    , m_crashReporter(std::move(crashReporter))
    , m_console(std::move(console))
{
}

// Each request gets its own Callable; what they share is the backend and the 180-second timeout.
Callable FunctionsService::callable(const QString& name) const
{
    return Callable(m_functions, name, timeoutInterval);
}

void FunctionsService::uploadCharacter(const QString& base64Image, CharacterType type,
                                       Completion<UploadCharacterResponse> completion) const
{
    const Callable::Parameters parameters{
        {Parameter::base64Image, base64Image},
        {Parameter::type, rawValue(type)},
    };
    callable(uploadCharacterName)
        .call(parameters, [console = m_console, crashReporter = m_crashReporter, completion](auto outcome) {
            if (!outcome) {
                completion(std::unexpected(AnyError(outcome.error())));
                return;
            }
            auto response = decodeAnswer<UploadCharacterResponse>(
                *console, QStringLiteral("Upload character request response -> "), *outcome);
            // A decoding error holds no response to look at, so it skips this branch and is
            // delivered, unrecorded, by the last line.
            if (response && !response->success) {
                const ServiceError error = ServiceError::cloudFunctionFailed();
                record(*crashReporter, error, uploadCharacterSource);
                completion(std::unexpected(AnyError(error)));
                return;
            }
            completion(std::move(response));
        });
}

void FunctionsService::generateFromTheme(const QString& themeId, const std::vector<GenerateFromThemeInput>& inputs,
                                         Completion<GenerateFromThemeResponse> completion) const
{
    auto tree = inputsTree(inputs);
    if (!tree) {
        // No call has been made at this point, so the backend cannot deliver the error; it goes
        // through the main queue here to keep the rule that completions run there.
        Dispatch::onMain([completion, error = tree.error()] { completion(std::unexpected(error)); });
        return;
    }
    const Callable::Parameters parameters{
        {Parameter::themeId, themeId},
        {Parameter::inputs, std::move(*tree)},
    };
    callable(generateFromThemeName)
        .call(parameters, [console = m_console, crashReporter = m_crashReporter, completion](auto outcome) {
            if (!outcome) {
                completion(std::unexpected(AnyError(outcome.error())));
                return;
            }
            auto response = decodeAnswer<GenerateFromThemeResponse>(
                *console, QStringLiteral("Generate from theme request response -> "), *outcome);
            if (response && !response->success) {
                // The backend's own text becomes the user's text; when the answer carries none,
                // "Unknown error" stands in. An empty text that is present is kept as it is.
                const ServiceError error = ServiceError::custom(response->error.value_or(unknownError));
                record(*crashReporter, error, generateFromThemeSource);
                completion(std::unexpected(AnyError(error)));
                return;
            }
            completion(std::move(response));
        });
}

void FunctionsService::getImageDescription(const QString& image,
                                           Completion<GetImageDescriptionReponse> completion) const
{
    // Exactly one of result and error is filled in either branch, which is how the completion gets
    // its single call. Keys are read as they stand here, unlike in decodeAnswer, which converts
    // them from snake_case.
    callable(getImageDescriptionName).callWithData({{"image", image}}, [completion](auto outcome) {
        if (outcome) {
            decodeCallableResult<GetImageDescriptionReponse>(*outcome, std::nullopt, completion);
        } else {
            decodeCallableResult<GetImageDescriptionReponse>(std::nullopt, AnyError(outcome.error()), completion);
        }
    });
}
