#include "Managers/Celebrities/CelebritiesManager.h"

#include "Managers/RealmManager.h"
#include "Platform/Foundation/FileSystem.h"
#include "Platform/Foundation/StringEquality.h"
#include "Platform/Logging/LogLibrary.h"
#include "Platform/PlatformSet.h"

#include <QDir>
#include <QRandomGenerator>

#include <algorithm>

namespace {

// "Author: <author>; <licence name>" when both parts are given, else the empty text.
QString licenseText(const std::optional<CodableCelebrity::PictureLicense>& license)
{
    if (license && license->author && license->licenseName) {
        return QStringLiteral("Author: ") + *license->author + QStringLiteral("; ") + *license->licenseName;
    }
    return QStringLiteral("");
}

// A path below the storage folder as it is stored: plain components joined by "/", none of them "..".
bool isStoredStoragePath(const QString& path)
{
    const QStringList components = path.split(QLatin1Char('/'));
    return std::ranges::all_of(components, FileSystem::isPlainFileName);
}

// The stored form of a picture address: a file below the storage folder (`folder`, cleaned) as its path
// relative to that folder, so that it survives a move of the home folder; any other address as given.
QString storedAddress(const QString& address, const QString& folder)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isLocalFile() || url.hasQuery() || url.hasFragment()) {
        return address;
    }
    const QString path = QDir::cleanPath(url.toLocalFile());
    const QString relative = path.mid(folder.size() + 1);
    // Kept whole: a path outside the folder, and one that would read back as an address of its own
    // ("a:b.png").
    if (!path.startsWith(folder + QLatin1Char('/')) || !isStoredStoragePath(relative) || !QUrl(relative).isRelative()) {
        return address;
    }
    return relative;
}

// The address a stored one stands for: a relative path as the file: address below the storage folder
// (`folder`, cleaned), or the empty text when it would leave the folder; an absolute address of an older
// catalogue as stored. Links are not followed here: every fetch checks the resolved file against the folder.
QString readAddress(const QString& stored, const QString& folder)
{
    if (stored.isEmpty() || !QUrl(stored).isRelative()) {
        return stored;
    }
    if (!isStoredStoragePath(stored)) {
        return QString();
    }
    return QUrl::fromLocalFile(folder + QLatin1Char('/') + stored).toString();
}

// The stored form of a celebrity, or none when none of its pictures has an address. The main picture is
// the best scored one, the earliest of equal scores; the pictures keep their document order.
std::optional<Celebrity> storedCelebrity(const CodableCelebrity& record, const QString& storageFolder)
{
    std::vector<Picture> pictures;
    for (const auto& picture : record.imgs) {
        if (!picture.url) {
            continue;
        }
        pictures.push_back({
            .index = picture.index.value_or(0),
            .url = storedAddress(*picture.url, storageFolder),
            .license = licenseText(picture.license),
            .aestheticScore = picture.aestheticScore.value_or(0),
        });
    }
    if (pictures.empty()) {
        return std::nullopt;
    }
    const Picture* main = &pictures.front();
    for (const Picture& picture : pictures) {
        if (picture.aestheticScore > main->aestheticScore) {
            main = &picture;
        }
    }
    return Celebrity{
        .name = record.name,
        .imgDescription = record.imgDescription,
        .imageUrl = main->url,
        .license = main->license,
        .imgs = std::move(pictures),
    };
}

std::optional<QUrl> urlFrom(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    return address.isEmpty() || !url.isValid() ? std::nullopt : std::optional(url);
}

} // namespace

CelebritiesManager::CelebritiesManager(Dependencies dependencies)
    : m_realm(dependencies.realm)
    , m_apiRequestManager(std::move(dependencies.apiRequestManager))
    , m_userDefaultManager(dependencies.userDefaultManager)
    , m_remoteConfig(dependencies.remoteConfig)
    , m_parents(dependencies.parents)
    , m_files(dependencies.files)
    , m_pictureCache(std::move(dependencies.pictureCache))
    , m_downloadPolicy(std::move(dependencies.downloadPolicy))
    , m_logger(dependencies.logger)
{
}

namespace {

// Over the process's HTTP client, with the content server of the settings.
APIRequestManager defaultApiRequestManager()
{
    const auto configured = UserDefaultsManager::shared().userDefaults().string(
        QString::fromLatin1(APIRequestManager::contentServerAddressKey));
    const QUrl contentServer = configured && !configured->isEmpty() ? QUrl(*configured, QUrl::StrictMode)
                                                                    : DownloadPolicy::makeDefault().storageFolderUrl();
    return {PlatformSet::current().httpClient, contentServer, LoggerManager::shared()};
}

} // namespace

CelebritiesManager& CelebritiesManager::shared()
{
    static CelebritiesManager instance({
        .realm = RealmManager::shared().realm(),
        .apiRequestManager = defaultApiRequestManager(),
        .userDefaultManager = UserDefaultsManager::shared(),
        .remoteConfig = RemoteConfigService::shared(),
        .parents = ParentsManager::shared(),
        .files = FilesManager::shared(),
        .pictureCache = PlatformSet::current().pictureCache,
        .downloadPolicy = DownloadPolicy::makeDefault(),
        .logger = LoggerManager::shared(),
    });
    return instance;
}

std::vector<Celebrity> CelebritiesManager::celebrities() const
{
    auto catalogues = m_realm.celebritiesDatabases();
    if (catalogues.empty()) {
        return {};
    }
    std::vector<Celebrity> stored = std::move(catalogues.front().celebrities);
    const QString storageFolder = this->storageFolder();
    for (Celebrity& celebrity : stored) {
        if (celebrity.imageUrl) {
            celebrity.imageUrl = readAddress(*celebrity.imageUrl, storageFolder);
        }
        for (Picture& picture : celebrity.imgs) {
            picture.url = readAddress(picture.url, storageFolder);
        }
    }
    return stored;
}

QString CelebritiesManager::storageFolder() const
{
    return QDir::cleanPath(m_downloadPolicy.storageFolderUrl().toLocalFile());
}

std::vector<Celebrity> CelebritiesManager::highlightedCelebrities() const
{
    const QStringList names = m_remoteConfig.highlightedCelebrities();
    auto highlighted = celebrities();
    std::erase_if(highlighted,
                  [&](const Celebrity& celebrity) { return !StringEquality::contains(names, celebrity.name); });
    return highlighted;
}

bool CelebritiesManager::shouldUpdateCelebrities() const
{
    const auto storedVersion = m_userDefaultManager.userDefaults().string(QString::fromLatin1(celebrityVersionKey));
    if (!storedVersion) {
        return true;
    }
    if (!StringEquality::equal(m_remoteConfig.string(QString::fromLatin1(remoteVersionKey)), *storedVersion)) {
        return true;
    }
    return celebrities().empty();
}

void CelebritiesManager::handleCelebritiesDownload(std::expected<CodableCelebritiesDatabase, AnyError> download,
                                                   const DownloadCompletion& completion)
{
    if (!download) {
        completion(std::unexpected(download.error()));
        return;
    }
    storeCelebritiesLocally(*download);
    prefetchPopular();
    // A failed write is logged and still reported as done: the launch goes on with the catalogue it has.
    completion({});
}

void CelebritiesManager::storeCelebritiesLocally(const CodableCelebritiesDatabase& from)
{
    const QString storageFolder = this->storageFolder();
    CelebritiesDatabase catalogue;
    for (const auto& record : from.celebrities) {
        if (auto celebrity = storedCelebrity(record, storageFolder)) {
            catalogue.celebrities.push_back(std::move(*celebrity));
        }
    }
    auto written = m_realm.write([&](ObjectDatabase::WriteTransaction& transaction) {
        transaction.deleteAllCelebritiesDatabases();
        transaction.add(catalogue);
    });
    if (!written) {
        ManagerLog::write(m_logger, written.error().localizedDescription(),
                          QStringLiteral("storeCelebritiesLocally(from:)"));
        return;
    }
    m_userDefaultManager.userDefaults().setString(m_remoteConfig.string(QString::fromLatin1(remoteVersionKey)),
                                                  QString::fromLatin1(celebrityVersionKey));
}

void CelebritiesManager::prefetchPopular()
{
    QList<QUrl> urls;
    for (const auto& celebrity : highlightedCelebrities()) {
        if (auto url = urlFrom(celebrity.imageUrl.value_or(QString()))) {
            urls.append(*url);
        }
    }
    std::shuffle(urls.begin(), urls.end(), *QRandomGenerator::global());

    // Failed and already cached addresses report too; only a report with a newly completed download may add
    // a default parent, so one download never adds two.
    auto handledCompletions = std::make_shared<qsizetype>(0);
    m_pictureCache->prefetch(
        urls,
        [this, alive = m_lifetime.watch(), handledCompletions](const PictureCache::PrefetchProgress& progress) {
            if (alive.expired() || progress.completed.size() == *handledCompletions) {
                return;
            }
            *handledCompletions = progress.completed.size();
            addDefaultParentFromPrefetch(progress);
        },
        [](const PictureCache::PrefetchProgress&) {
            Log::info(QStringLiteral("Popular celebrities imgs prefetch done"),
                      ManagerLog::site(QStringLiteral("prefetchPopular()")));
        });
}

void CelebritiesManager::addDefaultParentFromPrefetch(const PictureCache::PrefetchProgress& progress)
{
    if (m_parents.storedCelebrityParents(ParentsManager::Pictures::leftOut).size() > 2) {
        return;
    }
    const auto completed = progress.completed.size();
    if (completed != 1 && completed != 2) {
        return;
    }
    const QUrl url = progress.completed.at(completed - 1);
    const auto section = completed == 1 ? SelectedParent::ParentSection::top : SelectedParent::ParentSection::bottom;
    std::optional<QString> description;
    std::optional<QString> license;
    const auto highlighted = highlightedCelebrities();
    const auto celebrity = std::ranges::find_if(highlighted, [&](const Celebrity& candidate) {
        return candidate.imageUrl && urlFrom(*candidate.imageUrl) == url;
    });
    if (celebrity != highlighted.end()) {
        description = celebrity->imgDescription;
        license = celebrity->license;
    }
    addCelebrityAsDefault(url, section, description, license);
}

std::optional<Celebrity> CelebritiesManager::randomCelebrity() const
{
    auto candidates = highlightedCelebrities();
    if (candidates.empty()) {
        candidates = celebrities();
    }
    if (candidates.empty()) {
        return std::nullopt;
    }
    const auto index = QRandomGenerator::global()->bounded(static_cast<quint32>(candidates.size()));
    return std::move(candidates[index]);
}

void CelebritiesManager::addCelebrityAsDefault(const std::optional<QUrl>& resourceURL,
                                               SelectedParent::ParentSection section,
                                               const std::optional<QString>& pictureDescription,
                                               const std::optional<QString>& license)
{
    const QString function = QStringLiteral("addCelebrityAsDefault(resourceURL:section:pictureDescription:license:)");
    if (!resourceURL) {
        ManagerLog::write(m_logger, QStringLiteral("ResourceURL nil"), function);
        return;
    }
    m_files.retrieveImage(
        resourceURL->toString(QUrl::FullyEncoded), [this, alive = m_lifetime.watch(), section, pictureDescription,
                                                    license, function](std::expected<QByteArray, AnyError> picture) {
            if (alive.expired()) {
                return;
            }
            if (!picture) {
                const QString failure = picture.error().localizedDescription();
                ManagerLog::write(m_logger, QStringLiteral("Failure to set default celebrity ") + failure, function);
                return;
            }
            // The whole picture: default parents pass no face check.
            m_parents.storeParentLocally({
                .picture = *picture,
                .imgDescription = pictureDescription,
                .license = license,
                .parentSectionValue = rawValue(section),
                .parentTypeValue = rawValue(SelectedParent::ParentType::celebrity),
            });
        });
}
