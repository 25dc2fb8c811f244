#pragma once

#include "Managers/Logger.h"
#include "Models/Character.h"
#include "Models/CharacterType.h"
#include "Models/GenerateFromThemeInput.h"
#include "Models/GenerateFromThemeResponse.h"
#include "Models/Generation.h"
#include "Models/GenerationCategory.h"
#include "Models/GenerationTheme.h"
#include "Models/UploadCharacterResponse.h"
#include "Services/AuthenticationService.h"
#include "Services/FirestoreService.h"
#include "Services/FunctionsService.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

// The shared state of the themed mode: the catalogue, the signed-in user's themed generations and stored
// pictures, and the two themed cloud calls, which never fail outward (an error goes to the logger's alert
// and the caller gets nothing). An absent list is not known yet; an empty catalogue list means the read
// failed or found nothing. Lives and is used on the main thread.
class AppManager final : public QObject {
    Q_OBJECT

public:
    template <class T> using Completion = std::function<void(std::optional<T>)>;

    // Starts reading the categories, then the themes, and follows the user's lists.
    AppManager(std::shared_ptr<AuthenticationService> authenticationService,
               std::shared_ptr<FirestoreService> firestoreService, std::shared_ptr<FunctionsService> functionsService,
               std::shared_ptr<Logger> logger);

    AuthenticationService& authenticationService() const { return *m_authenticationService; }
    FirestoreService& firestoreService() const { return *m_firestoreService; }
    FunctionsService& functionsService() const { return *m_functionsService; }
    Logger& logger() const { return *m_logger; }

    const std::optional<std::vector<GenerationCategory>>& generationCategories() const
    {
        return m_generationCategories;
    }
    const std::optional<std::vector<GenerationTheme>>& generationThemes() const { return m_generationThemes; }
    const std::optional<std::vector<Generation>>& generations() const { return m_generations; }
    const std::optional<std::vector<Character>>& characters() const { return m_characters; }

    // Stores a picture (base64 text) as a character of `type`; nothing on failure.
    void uploadCharacter(const QString& image, CharacterType type, Completion<UploadCharacterResponse> completion);
    // Starts the themed generation; nothing on failure.
    void generateFromTheme(const QString& themeId, const std::vector<GenerateFromThemeInput>& inputs,
                           Completion<GenerateFromThemeResponse> completion);

signals:
    void generationCategoriesChanged();
    void generationThemesChanged();
    void generationsChanged();
    void charactersChanged();

private:
    template <class T> using List = std::optional<std::vector<T>> AppManager::*;
    using Signal = void (AppManager::*)();

    // Each reports its end, so the themes are read only after the categories' read has ended.
    void loadGenerationCategories(std::function<void()> done);
    void loadGenerationThemes(std::function<void()> done);
    template <class T>
    void loadCatalogue(void (FirestoreService::*fetch)(FirestoreService::Completion<std::vector<T>>) const,
                       List<T> list, Signal changed, std::function<void()> done);

    void followUser(const std::optional<QString>& userId);
    template <class T>
    void follow(const DocumentStream<std::vector<T>>& stream, Subscription& subscription, List<T> list, Signal changed);

    template <class T>
    void publish(List<T> list, std::type_identity_t<std::optional<std::vector<T>>> value, Signal changed);

    std::shared_ptr<AuthenticationService> m_authenticationService;
    std::shared_ptr<FirestoreService> m_firestoreService;
    std::shared_ptr<FunctionsService> m_functionsService;
    std::shared_ptr<Logger> m_logger;

    std::optional<std::vector<GenerationCategory>> m_generationCategories;
    std::optional<std::vector<GenerationTheme>> m_generationThemes;
    std::optional<std::vector<Generation>> m_generations;
    std::optional<std::vector<Character>> m_characters;

    Subscription m_generationsSubscription;
    Subscription m_charactersSubscription;
};
