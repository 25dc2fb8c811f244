#include "Managers/Baby/BabyGenerationManager.h"

#include "Extensions/UIKit/UIImagePreparation.h"
#include "Managers/Baby/BabyMediaFiles.h"
#include "Managers/RealmManager.h"
#include "Models/GenerateBabyError.h"
#include "Models/GenerateRequest.h"
#include "Platform/Foundation/AssetImage.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileSystem.h"
#include "Platform/Network/BlockingDownload.h"
#include "Platform/PlatformSet.h"
#include "Services/FunctionsService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <algorithm>
#include <cstdio>
#include <ranges>

namespace {

constexpr auto nothingGeneratedMessage =
    "Both genders are nil or missing BabyId, we don't have anything generated & downloaded.";
constexpr auto generationFailedStatus = "failed";
constexpr auto nothingInHistoryMessage = "Both genders are nil, we don't have anything generated & downloaded.";
constexpr auto notStoredMessage = "The baby is not stored";

// A parent picture at most 520 points on its larger side as JPEG towards 200 KB; none without JPEG data.
std::optional<QByteArray> preparedJpeg(const std::optional<Image>& picture)
{
    if (!picture || picture->isNull()) {
        return std::nullopt;
    }
    const Image resized = UIImage::resizeIfNeeded(*picture, BabyGenerationManager::maxParentSidePoints);
    auto jpeg = UIImage::compressed(resized, BabyGenerationManager::parentTargetKilobytes);
    return jpeg && !jpeg->isEmpty() ? jpeg : std::nullopt;
}

bool isFamily(Gender gender)
{
    return gender == Gender::boyandfamily || gender == Gender::girlandfamily;
}

// Strict base64: the standard alphabet with its padding, nothing else.
std::optional<QByteArray> strictBase64(const QString& text)
{
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    return std::move(*decoded);
}

} // namespace

// One generation in flight: what the later steps need, and its completion, which runs at most once.
struct BabyGenerationManager::Generation : std::enable_shared_from_this<Generation> {
    std::optional<GeneratedBaby> existingBaby;
    Gender gender = Gender::boy;
    Image firstParent;
    Image secondParent;
    QByteArray firstParentJpeg;
    QByteArray secondParentJpeg;
    std::optional<QString> firstParentDescription;
    std::optional<QString> secondParentDescription;
    Completion completion;
    bool finished = false;
    ListenerRegistration listener;

    void finish(std::expected<GeneratedBaby, AnyError> outcome, std::optional<AnyError> historyWriteError = {})
    {
        Dispatch::onMain([self = shared_from_this(), outcome = std::move(outcome),
                          historyWriteError = std::move(historyWriteError)]() mutable {
            if (!std::exchange(self->finished, true)) {
                self->completion(std::move(outcome), std::move(historyWriteError));
            }
        });
    }
};

// The media files one download-and-store step wrote and no record holds yet: removed when this goes, unless
// the record was stored. The step's files never outlive it unrecorded, whether it failed half-way, was
// abandoned, or its result never reached the main queue because the process ended first. A kill leaves the
// note of their names, which the next start reads.
class BabyGenerationManager::UnrecordedMedia {
public:
    UnrecordedMedia() = default;
    UnrecordedMedia(const UnrecordedMedia&) = delete;
    UnrecordedMedia& operator=(const UnrecordedMedia&) = delete;
    ~UnrecordedMedia()
    {
        for (const QString& path : m_paths) {
            QFile::remove(path);
        }
        // Handed to the record: the note goes once the record is stored, or names them for the next start.
        if (!m_recorded && !m_notePath.isEmpty()) {
            QFile::remove(m_notePath);
        }
    }

    // Notes the names of every file the step may leave, before it makes the first one.
    bool note(const QString& notePath, const QByteArray& note)
    {
        if (!FileSystem::writeAtomically(notePath, note)) {
            return false;
        }
        m_notePath = notePath;
        return true;
    }
    void add(const QString& path) { m_paths.push_back(path); }
    void recorded()
    {
        m_paths.clear();
        m_recorded = true;
    }
    void stored() const
    {
        if (!m_notePath.isEmpty()) {
            QFile::remove(m_notePath);
        }
    }

private:
    std::vector<QString> m_paths;
    QString m_notePath;
    bool m_recorded = false;
};

BabyGenerationManager::BabyGenerationManager(Dependencies dependencies)
    : m_dependencies(std::make_shared<const Dependencies>(std::move(dependencies)))
{
}

BabyGenerationManager::~BabyGenerationManager()
{
    for (const auto& generation : m_waitingGenerations) {
        generation->listener.remove();
    }
    m_generationListener.remove();
}

BabyGenerationManager& BabyGenerationManager::shared()
{
    static BabyGenerationManager instance(Dependencies{
        .realm = RealmManager::shared().realm(),
        .userDefaultsManager = UserDefaultsManager::shared(),
        .filesManager = FilesManager::shared(),
        .remoteConfig = RemoteConfigService::shared(),
        .functions = PlatformSet::current().callableFunctions,
        .documents = PlatformSet::current().documentDatabase,
        .downloadPolicy = DownloadPolicy::makeDefault(),
        .logger = LoggerManager::shared(),
        .console = PlatformSet::current().console,
        .videoWriter = MorphingVideoWriter::makeDefault(),
        .drawPercent = [] { return int(QRandomGenerator::global()->bounded(0, 101)); },
    });
    return instance;
}

// ---- Generation ----------------------------------------------------------------------------------------

void BabyGenerationManager::generateBaby(const std::optional<GeneratedBaby>& existingBaby, std::optional<Gender> gender,
                                         const std::optional<Image>& firstParent,
                                         const std::optional<Image>& secondParent,
                                         const std::optional<QString>& firstParentDescription,
                                         const std::optional<QString>& secondParentDescription, Completion completion)
{
    auto generation = std::make_shared<Generation>();
    generation->completion = std::move(completion);
    const auto firstJpeg = preparedJpeg(firstParent);
    const auto secondJpeg = preparedJpeg(secondParent);
    if (!firstJpeg || !secondJpeg) {
        generation->finish(std::unexpected(AnyError(GenerateBabyError::cannotGenerate)));
        return;
    }
    generation->existingBaby = existingBaby;
    // Drawn only when none is given: the draw reads the remote configuration.
    generation->gender = gender ? *gender : randomGender();
    generation->firstParent = *firstParent;
    generation->secondParent = *secondParent;
    generation->firstParentJpeg = *firstJpeg;
    generation->secondParentJpeg = *secondJpeg;
    generation->firstParentDescription = firstParentDescription;
    generation->secondParentDescription = secondParentDescription;
    callGeneration(generation);
}

Gender BabyGenerationManager::genderForDraw(int r, qint64 p)
{
    return p < r ? Gender::girl : Gender::boy;
}

Gender BabyGenerationManager::randomGender() const
{
    return genderForDraw(m_dependencies->drawPercent(), m_dependencies->remoteConfig.integer(probabilityBabyIsMaleKey));
}

QByteArray BabyGenerationManager::existingPicture(const std::optional<GeneratedBaby>& existingBaby, Gender gender) const
{
    if (!existingBaby) {
        return {};
    }
    const auto& media = existingBaby->media(baseVariant(gender));
    if (!media) {
        return {};
    }
    QFile file(media->picturePath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void BabyGenerationManager::callGeneration(const std::shared_ptr<Generation>& generation)
{
    const RemoteConfigService& remoteConfig = m_dependencies->remoteConfig;
    const bool family = isFamily(generation->gender);
    nlohmann::json data;
    if (family) {
        data =
            GenerateFamilyRequest{
                .pictureA = generation->firstParentJpeg,
                .pictureB = generation->secondParentJpeg,
                .existingBabyPicture = existingPicture(generation->existingBaby, generation->gender),
                .gender = generation->gender,
                .specialEvent = remoteConfig.string(GenerateFamilyRequest::specialEventConfigKey),
            }
                .data();
    } else {
        data =
            GenerateRequest{
                .pictureA = generation->firstParentJpeg,
                .pictureB = generation->secondParentJpeg,
                .gender = generation->gender,
                .model = remoteConfig.string(GenerateRequest::modelConfigKey),
                .pictureADescription = generation->firstParentDescription,
                .pictureBDescription = generation->secondParentDescription,
            }
                .data(*m_dependencies->console);
    }
    const QString name = family ? GenerateFamilyRequest::functionName : GenerateRequest::functionName;
    m_dependencies->functions->call(
        name, data, timeoutInterval,
        [this, alive = m_lifetime.watch(), generation](std::expected<nlohmann::json, BackendError> outcome) {
            if (alive.expired()) {
                return;
            }
            const auto decoded = [&](std::expected<GenerateBabyResponse, AnyError> response) {
                handleResponse(generation, std::move(response));
            };
            if (outcome) {
                FunctionsService::decodeCallableResult<GenerateBabyResponse>(*outcome, std::nullopt, decoded);
            } else {
                FunctionsService::decodeCallableResult<GenerateBabyResponse>(std::nullopt, AnyError(outcome.error()),
                                                                             decoded);
            }
        });
}

void BabyGenerationManager::handleResponse(const std::shared_ptr<Generation>& generation,
                                           std::expected<GenerateBabyResponse, AnyError> response)
{
    // "success" is not consulted: an answer with data goes on whatever its flag says.
    if (!response || !response->data) {
        generation->finish(std::unexpected(AnyError(GenerateBabyError::cannotGenerate)));
        return;
    }
    const GenerateBabyResponseData& data = *response->data;
    // The id names a document and the media files: anything but a plain identifier is refused.
    if (!FileSystem::isSafeIdentifier(data.generationId)) {
        ManagerLog::write(m_dependencies->logger, QStringLiteral("Refused generation id: ") + data.generationId);
        generation->finish(std::unexpected(AnyError(GenerateBabyError::cannotGenerate)));
        return;
    }
    if (data.imageUrl) {
        downloadAndStore(generation, {data.generationId, *data.imageUrl});
        return;
    }
    listenGeneration(generation, data.generationId);
}

void BabyGenerationManager::listenGeneration(const std::shared_ptr<Generation>& generation, const QString& id)
{
    // Each generation keeps its own registration, so a later generation cannot remove this one's listener.
    generation->listener = m_dependencies->documents->addDocumentListener(
        generationsCollection + id, [this, alive = m_lifetime.watch(), weakGeneration = std::weak_ptr(generation),
                                     id](std::expected<DocumentSnapshot, BackendError> snapshot) {
            const auto current = weakGeneration.lock();
            if (alive.expired() || !current || !snapshot || !snapshot->exists || !snapshot->data.is_object()) {
                return;
            }
            const auto url = snapshot->data.find("url");
            const bool hasUrl = url != snapshot->data.end() && url->is_string();
            // A generation the backend gave up on never gets its address: waiting on would never end.
            const auto status = snapshot->data.find("status");
            const bool failed = status != snapshot->data.end() && *status == generationFailedStatus;
            if (!hasUrl && !failed) {
                return;
            }
            current->listener.remove();
            std::erase(m_waitingGenerations, current);
            if (!hasUrl) {
                ManagerLog::write(m_dependencies->logger, QStringLiteral("The generation failed: ") + id);
                current->finish(std::unexpected(AnyError(GenerateBabyError::cannotGenerate)));
                return;
            }
            downloadAndStore(current, {id, QString::fromStdString(url->get<std::string>())});
        });
    m_generationListener = generation->listener;
    m_waitingGenerations.push_back(generation);
}

void BabyGenerationManager::downloadAndStore(const std::shared_ptr<Generation>& generation,
                                             const GenerateBabyReponse& response)
{
    const QUrl address(response.imageUrl, QUrl::StrictMode);
    if (response.imageUrl.isEmpty() || !address.isValid() || !m_dependencies->downloadPolicy.allows(address)) {
        ManagerLog::write(m_dependencies->logger, QStringLiteral("Refused picture address: ") + response.imageUrl);
        generation->finish(std::unexpected(AnyError(GenerateBabyError::cannotGenerate)));
        return;
    }
    const QString babyId = generation->existingBaby && !generation->existingBaby->uid.isEmpty()
                               ? generation->existingBaby->uid
                               : response.generationId;
    if (!FileSystem::isSafeIdentifier(babyId)) {
        ManagerLog::write(m_dependencies->logger, QStringLiteral("Refused baby id: ") + babyId);
        generation->finish(std::unexpected(AnyError(GenerateBabyError::cannotGenerate)));
        return;
    }
    // Read here, on the database's thread: files of the variant's names that no record holds are what an
    // attempt cut off left, and this one's take their place. A history that cannot be read holds everything.
    const auto stored = m_dependencies->realm.readBabiesWithoutParentPictures();
    const bool variantHeld = !stored || std::ranges::any_of(*stored, [&](const GeneratedBaby& baby) {
        return baby.uid == babyId && baby.media(generation->gender).has_value();
    });
    // The step holds the dependencies, not the manager, which may be gone before it ends: it records the
    // baby and completes all the same.
    Dispatch::onGlobal(
        [dependencies = m_dependencies, abandoned = m_abandoned, generation, address, babyId, variantHeld] {
            const auto bytes = BlockingDownload::contentsOf(address);
            if (abandoned->load()) {
                return;
            }
            if (!bytes) {
                generation->finish(std::unexpected(AnyError(bytes.error())));
                return;
            }
            const Image picture = Image::decode(*bytes);
            auto written = std::make_shared<UnrecordedMedia>();
            const auto paths = storeMedia(*dependencies, picture, generation->firstParent, generation->secondParent,
                                          generation->gender, babyId, variantHeld, *abandoned, *written);
            if (abandoned->load()) {
                return;
            }
            if (!paths) {
                ManagerLog::write(dependencies->logger, nothingGeneratedMessage);
                generation->finish(std::unexpected(AnyError(GenerateBabyError::downloadFailed)));
                return;
            }
            GeneratedBaby baby{
                .uid = babyId,
                .createdAt = DateTime::now(),
                .firstParent = QString::fromLatin1(generation->firstParentJpeg.toBase64()),
                .secondParent = QString::fromLatin1(generation->secondParentJpeg.toBase64()),
                .firstParentDescription = generation->firstParentDescription,
                .secondParentDescription = generation->secondParentDescription,
                .genderValue = rawValue(generation->gender),
            };
            baby.media(generation->gender) = paths;
            Dispatch::onMain([dependencies, abandoned, written, generation, baby = std::move(baby)]() mutable {
                if (abandoned->load()) {
                    return;
                }
                written->recorded();
                if (generation->existingBaby) {
                    GeneratedBaby existing = *generation->existingBaby;
                    auto writeError = fillNewGender(*dependencies, existing, baby);
                    if (!writeError) {
                        written->stored();
                    }
                    generation->finish(std::move(existing), std::move(writeError));
                } else {
                    auto writeError = storeBabyLocally(*dependencies, baby);
                    if (!writeError) {
                        written->stored();
                    }
                    generation->finish(std::move(baby), std::move(writeError));
                }
            });
        });
}

std::optional<BabyMediaPaths> BabyGenerationManager::storeMedia(const Dependencies& dependencies, const Image& picture,
                                                                const Image& firstParent, const Image& secondParent,
                                                                Gender gender, const QString& babyId, bool variantHeld,
                                                                const std::atomic_bool& abandoned,
                                                                UnrecordedMedia& written)
{
    using BabyMediaFiles::MediaFile;
    if (picture.isNull() || babyId.isEmpty()) {
        return std::nullopt;
    }
    const QByteArray png = picture.pngData();
    const QString& documents = dependencies.filesManager.documentsFolder();
    if (png.isEmpty() || documents.isEmpty() ||
        !written.note(QDir(documents).filePath(BabyMediaFiles::attemptNoteName(babyId, gender)),
                      BabyMediaFiles::attemptNote(babyId, gender))) {
        return std::nullopt;
    }
    // A variant no record holds is written beside its names and then takes their place, so its three files
    // always come from one attempt, whatever an attempt cut off left there; a held variant's files are never
    // touched.
    const auto nameOf = [&](MediaFile file) {
        return variantHeld ? BabyMediaFiles::baseName(babyId, gender, file)
                           : BabyMediaFiles::attemptBaseName(babyId, gender, file);
    };
    const auto pathOf = [&](const QString& name, MediaFile file) {
        const auto url = dependencies.filesManager.getFilePath(name, BabyMediaFiles::fileExtension(file));
        return url ? url->toLocalFile() : QString();
    };
    if (!variantHeld) {
        for (const MediaFile file : {MediaFile::video, MediaFile::videoWatermarked, MediaFile::picture}) {
            QFile::remove(pathOf(nameOf(file), file));
        }
    }
    // The parents' pictures as they were given, not the prepared JPEGs.
    const std::vector<Image> images{firstParent, secondParent, picture};
    const double duration = dependencies.videoDurationSeconds;
    // Each file is kept by `written` as soon as it exists, and the next one is started only while the step
    // is still wanted.
    const auto video =
        dependencies.videoWriter.write(nameOf(MediaFile::video), images, std::nullopt, duration, abandoned);
    if (!video) {
        return std::nullopt;
    }
    written.add(video->toLocalFile());
    if (abandoned.load()) {
        return std::nullopt;
    }
    const AssetImage watermark = AssetCatalog::named(watermarkAssetName);
    const auto videoWatermarked = dependencies.videoWriter.write(
        nameOf(MediaFile::videoWatermarked), images,
        watermark.isEmpty() ? std::nullopt : std::optional(watermark.image), duration, abandoned);
    if (!videoWatermarked) {
        return std::nullopt;
    }
    written.add(videoWatermarked->toLocalFile());
    if (abandoned.load()) {
        return std::nullopt;
    }
    // A held variant's picture already in the place is kept and answered: it is not this step's to remove.
    const QString picturePlace = pathOf(nameOf(MediaFile::picture), MediaFile::picture);
    const bool pictureWasThere = QFileInfo::exists(picturePlace);
    const auto pictureFile = dependencies.filesManager.saveMediaToDisk(
        png, nameOf(MediaFile::picture) + rawValue(BabyMediaFiles::fileExtension(MediaFile::picture)));
    if (!pictureFile) {
        return std::nullopt;
    }
    if (!pictureWasThere) {
        written.add(pictureFile->toLocalFile());
    }
    BabyMediaPaths paths{
        .picturePath = pictureFile->toLocalFile(),
        .videoPath = video->toLocalFile(),
        .videoWatermarkedPath = videoWatermarked->toLocalFile(),
    };
    if (variantHeld) {
        return paths;
    }
    for (const auto& [place, file] :
         {std::pair{&paths.picturePath, MediaFile::picture}, std::pair{&*paths.videoPath, MediaFile::video},
          std::pair{&*paths.videoWatermarkedPath, MediaFile::videoWatermarked}}) {
        const QString finalPath = pathOf(BabyMediaFiles::baseName(babyId, gender, file), file);
        // rename(2) replaces what an attempt cut off left under the name in one step.
        if (finalPath.isEmpty() ||
            ::rename(QFile::encodeName(*place).constData(), QFile::encodeName(finalPath).constData()) != 0) {
            ManagerLog::write(dependencies.logger,
                              QStringLiteral("The file %1 cannot take its place at %2").arg(*place, finalPath));
            return std::nullopt;
        }
        written.add(finalPath);
        *place = finalPath;
    }
    return paths;
}

std::optional<AnyError> BabyGenerationManager::storeBabyLocally(const Dependencies& dependencies, GeneratedBaby& baby)
{
    const auto written =
        dependencies.realm.write([&](ObjectDatabase::WriteTransaction& transaction) { transaction.add(baby); });
    if (!written) {
        ManagerLog::write(dependencies.logger, written.error().localizedDescription());
        return AnyError(written.error());
    }
    return std::nullopt;
}

std::optional<AnyError> BabyGenerationManager::fillNewGender(const Dependencies& dependencies,
                                                             GeneratedBaby& existingBaby, const GeneratedBaby& newBaby)
{
    // The variant goes onto the record as it is stored now, never onto the caller's copy, which may predate
    // variants stored since: writing the copy back would drop them. A history copy has no row id and is
    // found by its uid.
    auto stored = dependencies.realm.generatedBaby(existingBaby.rowId ? ObjectDatabase::BabyLookup(*existingBaby.rowId)
                                                                      : ObjectDatabase::BabyLookup(existingBaby.uid));
    if (stored) {
        existingBaby = std::move(*stored);
    }
    for (const Gender variant : BabyMediaFiles::historyVariantOrder) {
        if (!existingBaby.media(variant)) {
            existingBaby.media(variant) = newBaby.media(variant);
        }
    }
    const auto written = stored ? dependencies.realm.write([&](ObjectDatabase::WriteTransaction& transaction) {
        transaction.update(existingBaby);
    })
                                : std::expected<void, DatabaseError>(std::unexpected(
                                      DatabaseError(DatabaseError::Kind::operationFailed, notStoredMessage)));
    if (!written) {
        ManagerLog::write(dependencies.logger, written.error().localizedDescription());
        return AnyError(written.error());
    }
    return std::nullopt;
}

void BabyGenerationManager::abandonGenerations()
{
    m_abandoned->store(true);
}

void BabyGenerationManager::removeUnrecordedAttempts()
{
    BabyMediaFiles::removeUnrecordedAttempts(m_dependencies->realm, m_dependencies->filesManager.documentsFolder(),
                                             m_dependencies->logger);
}

// ---- History, badge, descriptions ----------------------------------------------------------------------

std::vector<GeneratedBaby> BabyGenerationManager::getHistory() const
{
    // One query for the babies and one listing of the documents folder for their media, whatever the length
    // of the history; its lines are written once for the whole listing, not once a baby or a file.
    std::vector<GeneratedBaby> history = m_dependencies->realm.generatedBabiesForListing();
    const std::size_t storedCount = history.size();
    const BabyMediaFiles::HistoryMedia media(m_dependencies->filesManager.listDocuments());
    // Each copy takes the place of its stored baby, and those without media close up behind.
    auto kept = history.begin();
    for (GeneratedBaby& stored : history) {
        if (auto copy = media.historyCopy(std::move(stored))) {
            *kept++ = std::move(*copy);
        }
    }
    history.erase(kept, history.end());
    Log::info(QStringLiteral("The history found the media of %1 of %2 stored babies in %3")
                  .arg(history.size())
                  .arg(storedCount)
                  .arg(m_dependencies->filesManager.documentsFolder()),
              ManagerLog::site(QStringLiteral("getHistory()")));
    if (history.size() < storedCount) {
        ManagerLog::write(m_dependencies->logger, nothingInHistoryMessage);
    }
    return history;
}

bool BabyGenerationManager::shouldShowHistoryBadge() const
{
    if (!m_dependencies->remoteConfig.boolean(showBadgeOnHistoryKey)) {
        return false;
    }
    const auto lastOpen = m_dependencies->userDefaultsManager.getObject<Date>(UserDefaultsKey::lastHistoryOpenDate);
    // The history as getHistory lists it, without building it: only a baby newer than the last opening has
    // its media looked for, and the first one found decides. The folder is listed once the first such baby
    // comes.
    std::optional<BabyMediaFiles::HistoryMedia> media;
    return std::ranges::any_of(m_dependencies->realm.generatedBabiesForListing(), [&](const GeneratedBaby& stored) {
        if (lastOpen && stored.createdAt <= *lastOpen) {
            return false;
        }
        if (!media) {
            media.emplace(m_dependencies->filesManager.listDocuments());
        }
        return media->historyCopy(stored).has_value();
    });
}

void BabyGenerationManager::fillParentPictures(GeneratedBaby& copy) const
{
    if (!copy.firstParent.isEmpty() || !copy.secondParent.isEmpty()) {
        return;
    }
    if (auto pictures = m_dependencies->realm.parentPictures(copy.uid)) {
        copy.firstParent = std::move(pictures->firstParent);
        copy.secondParent = std::move(pictures->secondParent);
    }
}

void BabyGenerationManager::decodeDescriptionResult(const std::expected<GetImageDescriptionReponse, AnyError>& result,
                                                    const DescriptionCompletion& completion) const
{
    if (!result) {
        completion(std::unexpected(AnyError(GenerateBabyError::cannotGenerate)));
        return;
    }
    const auto bytes = strictBase64(result->data.description);
    if (!bytes) {
        m_dependencies->console->print(QStringLiteral("Invalid Base64 string"));
        completion(QString());
        return;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(*bytes);
    if (decoder.hasError()) {
        m_dependencies->console->print(QStringLiteral("Failed to convert data to JSON string"));
        completion(QString());
        return;
    }
    completion(text);
}
