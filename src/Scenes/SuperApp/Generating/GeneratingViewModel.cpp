#include "Scenes/SuperApp/Generating/GeneratingViewModel.h"

#include "Managers/ThemeInputsUpload.h"
#include "Services/ServiceError.h"

#include <QPointer>
#include <QWidget>

// What a run needs after the screen may be gone: the services outlive every screen, the builder is held.
struct GeneratingViewModel::Run {
    AppManager& appManager;
    AnalyticsManager& analyticsManager;
    std::shared_ptr<ThemeBuilderBinding> themeBuilder;
    QPointer<GeneratingViewModel> screen;
    // The upload step writes into this copy of the builder as it stands just before each write; the copy
    // then goes back through the binding, so every holder redraws.
    std::optional<ThemeBuilder> writing = std::nullopt;

    ThemeBuilder* builderToWrite()
    {
        writing = themeBuilder->value();
        return writing ? &*writing : nullptr;
    }
    void publishWrite()
    {
        if (writing && themeBuilder->value()) {
            themeBuilder->set(std::move(writing));
        }
        writing.reset();
    }

    // The builder's theme as it is now; the empty text without a builder.
    void send(const QString& event) const
    {
        const std::optional<ThemeBuilder>& builder = themeBuilder->value();
        analyticsManager.send(
            event, AnalyticsManager::Properties{{"theme", builder ? builder->themeId.toStdString() : std::string()}});
    }
};

GeneratingViewModel::GeneratingViewModel(AppManager& appManager, AnalyticsManager& analyticsManager,
                                         std::shared_ptr<ThemeBuilderBinding> themeBuilder,
                                         std::function<void()> dismissNavigation, AlertPresenter& alertPresenter,
                                         AlertContext alertContext, QObject* parent)
    : QObject(parent)
    , m_appManager(appManager)
    , m_analyticsManager(analyticsManager)
    , m_themeBuilder(std::move(themeBuilder))
    , m_dismissNavigation(std::move(dismissNavigation))
    , m_alertPresenter(alertPresenter)
    , m_alertContext(std::move(alertContext))
{
}

void GeneratingViewModel::appear()
{
    const Run events{m_appManager, m_analyticsManager, m_themeBuilder, this};
    events.send(QStringLiteral("theme_generate_click"));
    m_analyticsManager.send(QStringLiteral("generation_theme_screen"));
    // Only errors raised from now on: one an earlier run left behind is not shown again.
    if (!m_alertConnection) {
        m_alertConnection =
            connect(&m_appManager.logger(), &Logger::alertErrorChanged, this, &GeneratingViewModel::showFailure);
    }
    startRun();
}

void GeneratingViewModel::disappear()
{
    disconnect(m_alertConnection);
    m_alertConnection = {};
}

void GeneratingViewModel::startRun()
{
    auto run = std::make_shared<Run>(Run{m_appManager, m_analyticsManager, m_themeBuilder, this});
    run->send(QStringLiteral("theme_generation_start"));
    ThemeInputsUpload::run(
        [run] { return run->builderToWrite(); },
        [run](const QString& image, CharacterType type, ThemeInputsUpload::UploadCompletion completion) {
            run->appManager.uploadCharacter(
                image, type, [run, completion](std::optional<UploadCharacterResponse> response) {
                    completion(std::move(response)); // writes the outcome, then starts the next upload
                    run->publishWrite();
                });
        },
        [run] {
            run->publishWrite(); // the last upload's outcome is in before the inputs are read
            generate(run);
        });
}

void GeneratingViewModel::generate(const std::shared_ptr<Run>& run)
{
    const std::optional<ThemeBuilder>& builder = run->themeBuilder->value();
    if (!builder) {
        run->send(QStringLiteral("theme_generation_finish"));
        return;
    }
    const QString themeId = builder->themeId;
    run->appManager.generateFromTheme(
        themeId, builder->generationInputs(), [run, themeId](std::optional<GenerateFromThemeResponse> response) {
            if (response && response->data) {
                if (run->screen) {
                    const std::optional<QString>& userId = run->appManager.authenticationService().userId();
                    run->screen->m_generation = Generation{.createdAt = std::nullopt,
                                                           .id = response->data->generationId,
                                                           .themeId = themeId,
                                                           .type = QString(),
                                                           .url = response->data->imageUrl,
                                                           .userId = userId.value_or(QString()),
                                                           .status = GenerationStatus::completed};
                    emit run->screen->generationChanged();
                }
            } else if (response) {
                // A success without a generation would leave the page waiting for ever: report it as a
                // failed call, so the alert offers the way out.
                run->appManager.logger().log(ServiceError::cloudFunctionFailed(), {Logger::Output::alert});
            }
            run->send(QStringLiteral("theme_generation_finish"));
        });
}

void GeneratingViewModel::showFailure()
{
    const std::optional<Logger::AlertError>& error = m_appManager.logger().alertError();
    QWidget* over = m_alertContext ? m_alertContext() : nullptr;
    if (!error || over == nullptr) {
        return; // nowhere to show it: no alert and no event
    }
    const Run events{m_appManager, m_analyticsManager, m_themeBuilder, this};
    events.send(QStringLiteral("theme_generation_fail"));
    m_alertPresenter.present(over, Alert{.title = QStringLiteral("Generation Failed"),
                                         .message = error->localizedDescription(),
                                         .actions = {{.title = QStringLiteral("Close"),
                                                      .role = AlertAction::Role::normal,
                                                      .handler = m_dismissNavigation}}});
}
