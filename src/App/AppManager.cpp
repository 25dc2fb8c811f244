/*
 * Keeps four lists in step with the backend and announces each change. The two catalogue lists are
 * read once, one after the other, while the user's two lists follow live streams that are replaced
 * whenever the user id changes. Every list is written through publish, which stores and signals
 * only real differences. The themed calls bypass the lists and answer their caller directly.
 */
#include "App/AppManager.h"

#include "Platform/Foundation/Dispatch.h"

#include <QPointer>

namespace {

// The response for the caller, or nothing with the error raised through the logger's alert.
template <class T>
FunctionsService::Completion<T> alertingOnFailure(std::shared_ptr<Logger> logger, AppManager::Completion<T> completion)
{
    // Calls the completion once per outcome, after the alert on failure. It holds the logger
    // itself and not the manager, so a caller still gets its answer if the manager is gone.
    return [logger = std::move(logger), completion = std::move(completion)](std::expected<T, AnyError> outcome) {
        if (!outcome) {
            logger->log(outcome.error(), {Logger::Output::alert});
            completion(std::nullopt);
            return;
        }
        completion(std::move(*outcome));
    };
}

} // namespace

AppManager::AppManager(std::shared_ptr<AuthenticationService> authenticationService,
                       std::shared_ptr<FirestoreService> firestoreService,
                       std::shared_ptr<FunctionsService> functionsService, std::shared_ptr<Logger> logger)
    : m_authenticationService(std::move(authenticationService))
    , m_firestoreService(std::move(firestoreService))
    , m_functionsService(std::move(functionsService))
    , m_logger(std::move(logger))
{
    // Queued, so the reads start after the constructor has returned. The inner step runs when the
    // categories' read ends, even in failure, so the themes are still read then. QPointer turns
    // null if the manager is deleted in between.
    Dispatch::onMain([self = QPointer(this)] {
        if (self) {
            self->loadGenerationCategories([self] {
                if (self) {
                    self->loadGenerationThemes([] {});
                }
            });
        }
    });
    connect(m_authenticationService.get(), &AuthenticationService::userIdChanged, this,
            [this] { followUser(m_authenticationService->userId()); });
    // The signal reports changes only, so a user who is already signed in is picked up here.
    followUser(m_authenticationService->userId());
}

void AppManager::uploadCharacter(const QString& image, CharacterType type,
                                 Completion<UploadCharacterResponse> completion)
{
    m_functionsService->uploadCharacter(image, type, alertingOnFailure(m_logger, std::move(completion)));
}

void AppManager::generateFromTheme(const QString& themeId, const std::vector<GenerateFromThemeInput>& inputs,
                                   Completion<GenerateFromThemeResponse> completion)
{
    m_functionsService->generateFromTheme(themeId, inputs, alertingOnFailure(m_logger, std::move(completion)));
}

void AppManager::loadGenerationCategories(std::function<void()> done)
{
    loadCatalogue(&FirestoreService::fetchGenerationCategories, &AppManager::m_generationCategories,
                  &AppManager::generationCategoriesChanged, std::move(done));
}

void AppManager::loadGenerationThemes(std::function<void()> done)
{
    loadCatalogue(&FirestoreService::fetchGenerationThemes, &AppManager::m_generationThemes,
                  &AppManager::generationThemesChanged, std::move(done));
}

// One routine serves both catalogues: the member pointers select the service call, the list to
// fill and the signal to emit.
template <class T>
void AppManager::loadCatalogue(void (FirestoreService::*fetch)(FirestoreService::Completion<std::vector<T>>) const,
                               List<T> list, Signal changed, std::function<void()> done)
{
    (m_firestoreService.get()->*fetch)([self = QPointer(this), list, changed, done = std::move(done)](auto outcome) {
        // With the manager gone, done is not called either, which ends the chain of reads.
        if (!self) {
            return;
        }
        if (outcome) {
            self->publish(list, std::optional(std::move(*outcome)), changed);
        } else {
            self->m_logger->log(outcome.error(), {Logger::Output::alert});
            // The empty list records that the read has ended. It differs from the initial nullopt,
            // so the signal goes out and listeners can stop waiting.
            self->publish(list, std::optional(std::vector<T>{}), changed);
        }
        done();
    });
}

// Without a user id both lists stay unknown and no stream is opened.
void AppManager::followUser(const std::optional<QString>& userId)
{
    // The previous user's streams end before the new user's start, and their lists are dropped: nothing
    // of one user, not even a snapshot already on its way, reaches the lists of the next.
    m_generationsSubscription.cancel();
    m_charactersSubscription.cancel();
    publish(&AppManager::m_generations, std::nullopt, &AppManager::generationsChanged);
    publish(&AppManager::m_characters, std::nullopt, &AppManager::charactersChanged);
    if (!userId) {
        return;
    }
    follow(m_firestoreService->generationsPublisher(*userId), m_generationsSubscription, &AppManager::m_generations,
           &AppManager::generationsChanged);
    follow(m_firestoreService->charactersPublisher(*userId), m_charactersSubscription, &AppManager::m_characters,
           &AppManager::charactersChanged);
}

template <class T>
void AppManager::follow(const DocumentStream<std::vector<T>>& stream, Subscription& subscription, List<T> list,
                        Signal changed)
{
    // The subscriptions are members, cancelled before the rest of this object goes.
    subscription = stream.subscribe(
        [this, list, changed](const std::vector<T>& value) { publish(list, std::optional(value), changed); },
        [this, list, changed](const BackendError& error) {
            // The stream is over until the user id changes; the list goes back to unknown.
            m_logger->log(error, {Logger::Output::console});
            publish(list, std::nullopt, changed);
        });
}

// type_identity_t keeps value out of template deduction, so T comes from the list pointer alone
// and a plain std::nullopt can be passed.
template <class T>
void AppManager::publish(List<T> list, std::type_identity_t<std::optional<std::vector<T>>> value, Signal changed)
{
    // Nothing is emitted for an equal value: the reset in the constructor compares nullopt with
    // nullopt and stays silent. An unknown list and an empty one count as different.
    if (this->*list == value) {
        return;
    }
    this->*list = std::move(value);
    // Emitted after the assignment, so a slot that reads the list through its accessor sees the
    // new value.
    emit(this->*changed)();
}
