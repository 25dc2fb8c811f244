#pragma once

#include "Managers/FilesManager.h"
#include "Managers/LoggerManager.h"
#include "Managers/ObjectDatabase.h"
#include "Managers/ParentsManager.h"
#include "Managers/UserDefaultsManager.h"
#include "Models/Celebrity.h"
#include "Models/CodableCelebritiesDatabase.h"
#include "Models/SelectedParent.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/DownloadPolicy.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Network/PictureCache.h"
#include "Services/APIRequestManager.h"
#include "Services/RemoteConfigService.h"

#include <QUrl>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The local copy of the celebrity catalogue: whether it is stale, its replacement by a downloaded
// document, the catalogue queries of the screens, the warm-up of the highlighted celebrities' pictures and
// the default parents of a first run. Names and versions are compared as canonically equivalent Unicode
// text. Picture addresses inside the local storage folder are stored relative to it, so a home folder that
// is moved or restored elsewhere keeps its pictures. Main thread only.
class CelebritiesManager {
public:
    static constexpr auto celebrityVersionKey = "celebrityVersion";
    static constexpr auto remoteVersionKey = "json_celebrity_version";

    struct Dependencies {
        ObjectDatabase& realm;
        APIRequestManager apiRequestManager;
        UserDefaultsManager& userDefaultManager;
        RemoteConfigService& remoteConfig;
        ParentsManager& parents;
        FilesManager& files;
        std::shared_ptr<PictureCache> pictureCache;
        // Over the storage folder that stored picture addresses are relative to.
        DownloadPolicy downloadPolicy;
        LoggerManagerLogic& logger;
    };

    using DownloadCompletion = std::function<void(std::expected<void, AnyError>)>;

    explicit CelebritiesManager(Dependencies dependencies);
    static CelebritiesManager& shared();

    // The manager's catalogue download, for the launch's refresh.
    const APIRequestManager& apiRequestManager() const { return m_apiRequestManager; }

    // The stored catalogue's celebrities in stored order; empty without a catalogue.
    std::vector<Celebrity> celebrities() const;
    // The stored celebrities named by the remote list of highlighted celebrities, in stored order.
    std::vector<Celebrity> highlightedCelebrities() const;
    // True when no version is stored, it differs from the published one, or no celebrity is stored.
    bool shouldUpdateCelebrities() const;

    // Stores a downloaded catalogue, warms the highlighted pictures and reports success; a download error
    // goes unchanged to the completion and leaves the stored catalogue and version as they were.
    void handleCelebritiesDownload(std::expected<CodableCelebritiesDatabase, AnyError> download,
                                   const DownloadCompletion& completion);
    // Replaces the whole stored catalogue. The published version is stored only once the catalogue itself
    // was, so a failed write leaves the catalogue stale and the next launch tries again.
    void storeCelebritiesLocally(const CodableCelebritiesDatabase& from);

    // Downloads the highlighted celebrities' pictures into the picture cache, in a new random order each
    // time; the first two that finish downloading become the default top and bottom parents.
    void prefetchPopular();
    // A random highlighted celebrity, else a random celebrity, else none.
    std::optional<Celebrity> randomCelebrity() const;
    // Fetches the picture and stores it whole as a celebrity parent of `section`.
    void addCelebrityAsDefault(const std::optional<QUrl>& resourceURL, SelectedParent::ParentSection section,
                               const std::optional<QString>& pictureDescription, const std::optional<QString>& license);

private:
    // The storage folder's path, cleaned, that stored picture addresses are relative to.
    QString storageFolder() const;
    void addDefaultParentFromPrefetch(const PictureCache::PrefetchProgress& progress);

    ObjectDatabase& m_realm;
    APIRequestManager m_apiRequestManager;
    UserDefaultsManager& m_userDefaultManager;
    RemoteConfigService& m_remoteConfig;
    ParentsManager& m_parents;
    FilesManager& m_files;
    std::shared_ptr<PictureCache> m_pictureCache;
    DownloadPolicy m_downloadPolicy;
    LoggerManagerLogic& m_logger;
    // Lets late picture answers find out that the manager is gone.
    Dispatch::Lifetime m_lifetime;
};
