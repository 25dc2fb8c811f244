#pragma once

#include "Managers/Baby/BabyGenerationManager.h"
#include "Managers/RealmManager.h"
#include "Platform/PlatformSet.h"
#include "Platform/Settings/SettingsStore.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

// A log that keeps nothing: the benchmarks time the work, not the log lines.
class NoLogger final : public LoggerManagerLogic {
public:
    void log(const QString&, const QString&, const QString&, int) override {}
};

// A temporary folder with the object database, the settings and the documents folder in it, and the
// managers over them that the generation manager takes.
struct ManagerFixture {
    // What differs between the generation managers of the benchmarks.
    struct GenerationParts {
        std::shared_ptr<CallableFunctions> functions;
        std::shared_ptr<DocumentDatabase> documents;
        DownloadPolicy downloadPolicy;
        MorphingVideoWriter videoWriter;
        BabyGenerationManager::PercentDraw drawPercent;
    };

    explicit ManagerFixture(std::shared_ptr<PictureCache> pictureCache = nullptr)
        : realm(std::move(*ObjectDatabase::open({path(RealmManager::fileName), RealmManager::schemaVersion})))
        , userDefaults(std::make_shared<SettingsStore>(path("settings.json")))
        , files(documentsPath(), std::move(pictureCache), logger)
        , remoteConfig(PlatformSet::current().remoteConfig, PlatformSet::current().console)
    {
        QDir().mkpath(documentsPath());
    }

    QString path(const QString& name) const { return QDir(folder.path()).filePath(name); }
    QString documentsPath() const { return path(QStringLiteral("Documents")); }

    std::unique_ptr<BabyGenerationManager> generationManager(GenerationParts parts)
    {
        return std::make_unique<BabyGenerationManager>(BabyGenerationManager::Dependencies{
            .realm = realm,
            .userDefaultsManager = userDefaults,
            .filesManager = files,
            .remoteConfig = remoteConfig,
            .functions = std::move(parts.functions),
            .documents = std::move(parts.documents),
            .downloadPolicy = std::move(parts.downloadPolicy),
            .logger = logger,
            .console = PlatformSet::current().console,
            .videoWriter = std::move(parts.videoWriter),
            .drawPercent = std::move(parts.drawPercent),
        });
    }

    QTemporaryDir folder;
    ObjectDatabase realm;
    UserDefaultsManager userDefaults;
    NoLogger logger;
    FilesManager files;
    RemoteConfigService remoteConfig;
};
