/*
 * Sets up a real BabyGenerationManager on temporary storage so a test can run a generation and
 * inspect how it ended. The constructor wires the manager to the harness's own members, start()
 * launches a generation whose callback fills a shared Outcome, and generate() also runs the main
 * queue until that callback has fired. Log lines gather in a mutex-guarded list that can be read
 * while other threads are still logging.
 */
#pragma once

#include "Fakes/FakePlatform.h"
#include "Managers/Baby/BabyGenerationManager.h"
#include "Managers/RealmManager.h"
#include "Platform/LocalBackend/LocalStorageFolder.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <mutex>

// Records what the generation logs, from any thread.
class RecordingLogger final : public LoggerManagerLogic {
public:
    void log(const QString& message, const QString&, const QString&, int) override
    {
        const std::lock_guard lock(m_mutex);
        m_messages.push_back(message);
    }
    // Returns a copy made under the lock, so the caller can iterate over it while other threads
    // keep logging.
    std::vector<QString> messages() const
    {
        const std::lock_guard lock(m_mutex);
        return m_messages;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<QString> m_messages;
};

// A generation manager over its own folders, database, settings and remote configuration, with the
// backend and the video encoder the test gives.
struct GenerationHarness {
    struct Outcome {
        std::expected<GeneratedBaby, AnyError> result;
        std::optional<AnyError> historyWriteError = std::nullopt;
        // Stays 0 if the callback never ran, which tells a timeout apart from a generation that
        // reported an error.
        int completions = 0;
        // Starts true and turns false for good after one completion off the main thread. It is
        // also true when nothing completed, so check completions as well.
        bool allOnMainThread = true;
    };

    GenerationHarness(std::shared_ptr<CallableFunctions> functions, std::shared_ptr<DocumentDatabase> documents,
                      std::shared_ptr<VideoEncoderFactory> encoders, double videoDurationSeconds)
        : storage(folder.filePath("storage"))
        , realm(std::move(*ObjectDatabase::open({folder.filePath("default.realm"), RealmManager::schemaVersion})))
        , settings(std::make_shared<SettingsStore>(folder.filePath("settings.json")))
        , userDefaults(settings)
        , files(documentsPath(), FakePlatform::shared().pictureCache, logger)
        , remoteConfigSource(std::make_shared<FakeRemoteConfigSource>())
        , remoteConfig(remoteConfigSource, console)
    {
        QDir().mkpath(documentsPath());
        manager = std::make_unique<BabyGenerationManager>(BabyGenerationManager::Dependencies{
            .realm = realm,
            .userDefaultsManager = userDefaults,
            .filesManager = files,
            .remoteConfig = remoteConfig,
            .functions = std::move(functions),
            .documents = std::move(documents),
            .downloadPolicy = DownloadPolicy(storage.path()),
            .logger = logger,
            .console = console,
            .videoWriter = MorphingVideoWriter(
                std::move(encoders), [this] { return std::optional(documentsPath()); },
                FakePlatform::shared().logLibrary, console),
            .drawPercent = [this] { return draws.empty() ? 0 : draws[drawIndex++ % draws.size()]; },
            .videoDurationSeconds = videoDurationSeconds,
        });
    }

    QString documentsPath() const { return folder.filePath("Documents"); }

    // Starts a generation and keeps it; its completions are counted.
    std::shared_ptr<Outcome> start(const std::optional<GeneratedBaby>& existing, std::optional<Gender> gender,
                                   const std::optional<Image>& first, const std::optional<Image>& second,
                                   std::optional<QString> firstDescription = std::nullopt,
                                   std::optional<QString> secondDescription = std::nullopt)
    {
        // The callback holds its own reference to the outcome, so a completion that arrives after
        // the caller has let go still writes to live memory. Until then the result is the "no
        // completion" error.
        auto outcome = std::make_shared<Outcome>(Outcome{std::unexpected(AnyError("test", 0, "no completion"))});
        manager->generateBaby(
            existing, gender, first, second, firstDescription, secondDescription,
            [outcome](std::expected<GeneratedBaby, AnyError> result, std::optional<AnyError> historyWriteError) {
                outcome->result = std::move(result);
                outcome->historyWriteError = std::move(historyWriteError);
                ++outcome->completions;
                outcome->allOnMainThread = outcome->allOnMainThread && Dispatch::isMainThread();
            });
        return outcome;
    }

    // Runs a generation to its completion, then a little longer so a second completion would show.
    std::shared_ptr<Outcome> generate(const std::optional<GeneratedBaby>& existing, std::optional<Gender> gender,
                                      const std::optional<Image>& first, const std::optional<Image>& second,
                                      std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        // No descriptions are passed here; a test that needs them calls start() and runs the main
        // queue itself.
        auto outcome = start(existing, gender, first, second);
        runMainQueueUntil([&] { return outcome->completions > 0; }, timeout);
        runMainQueueFor(std::chrono::milliseconds(30));
        return outcome;
    }

    // Members are initialised in declaration order, and the folder comes first because the
    // storage, database, settings and documents paths are all built from it.
    QTemporaryDir folder;
    LocalStorageFolder storage;
    ObjectDatabase realm;
    std::shared_ptr<SettingsStore> settings;
    UserDefaultsManager userDefaults;
    RecordingLogger logger;
    FilesManager files;
    std::shared_ptr<FakeConsole> console = std::make_shared<FakeConsole>();
    std::shared_ptr<FakeRemoteConfigSource> remoteConfigSource;
    RemoteConfigService remoteConfig;
    std::vector<int> draws;
    std::size_t drawIndex = 0;
    // Declared last so that it is destroyed first, while the members its lambdas reach through
    // this still exist.
    std::unique_ptr<BabyGenerationManager> manager;
};
