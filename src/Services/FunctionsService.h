#pragma once

#include "Models/CharacterType.h"
#include "Models/GenerateFromThemeInput.h"
#include "Models/GenerateFromThemeResponse.h"
#include "Models/GetImageDescriptionReponse.h"
#include "Models/UploadCharacterResponse.h"
#include "Platform/Backend/CallableFunctions.h"
#include "Platform/Backend/CrashReporter.h"
#include "Platform/Device/Console.h"
#include "Platform/Foundation/Error.h"
#include "Services/Callable.h"

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The client of the backend's callable functions for the themed mode and the picture description. It
// shows nothing: every error goes to the caller, and a function that answers `success` false is also
// recorded with the crash reporter. Completions run on the main queue, where the backend delivers.
class FunctionsService {
public:
    static constexpr std::chrono::seconds timeoutInterval{180};
    static constexpr auto uploadCharacterName = "UploadCharacter";
    static constexpr auto generateFromThemeName = "GenerateFromTheme";
    static constexpr auto getImageDescriptionName = "GetImageDescription";

    template <class T> using Completion = std::function<void(std::expected<T, AnyError>)>;

    // Over the process's platform set.
    FunctionsService();
    FunctionsService(std::shared_ptr<CallableFunctions> functions, std::shared_ptr<CrashReporter> crashReporter,
                     std::shared_ptr<Console> console);

    // Stores a picture (base64 text) as a character of the given type.
    void uploadCharacter(const QString& base64Image, CharacterType type,
                         Completion<UploadCharacterResponse> completion) const;
    // Starts a themed generation of the theme with one input per picture.
    void generateFromTheme(const QString& themeId, const std::vector<GenerateFromThemeInput>& inputs,
                           Completion<GenerateFromThemeResponse> completion) const;
    // Describes a picture (base64 text); the completion is called exactly once.
    void getImageDescription(const QString& image, Completion<GetImageDescriptionReponse> completion) const;

    // The result handler of the completion-style calls: the call's own error first, else the record
    // decoded from the result with the keys as they stand; a missing result is a decoding error.
    template <JsonRecord T>
    static void decodeCallableResult(const std::optional<nlohmann::json>& result, const std::optional<AnyError>& error,
                                     const Completion<T>& completion)
    {
        if (error) {
            completion(std::unexpected(*error));
            return;
        }
        if (!result) {
            completion(std::unexpected(AnyError(DecodingError{"the call gave no result"})));
            return;
        }
        auto decoded = StrictJson::decodeRecord<T>(*result, KeyDecoding::useKeys);
        if (!decoded) {
            completion(std::unexpected(AnyError(decoded.error())));
            return;
        }
        completion(std::move(*decoded));
    }

private:
    Callable callable(const QString& name) const;

    std::shared_ptr<CallableFunctions> m_functions;
    std::shared_ptr<CrashReporter> m_crashReporter;
    std::shared_ptr<Console> m_console;
};
