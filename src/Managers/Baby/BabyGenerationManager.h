#pragma once

#include "Extensions/UIKit/MorphingVideoWriter.h"
#include "Managers/FilesManager.h"
#include "Managers/LoggerManager.h"
#include "Managers/ObjectDatabase.h"
#include "Managers/UserDefaultsManager.h"
#include "Models/GenerateBabyResponse.h"
#include "Models/GeneratedBaby.h"
#include "Models/GetImageDescriptionReponse.h"
#include "Platform/Backend/CallableFunctions.h"
#include "Platform/Backend/DocumentDatabase.h"
#include "Platform/Device/Console.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/DownloadPolicy.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Image.h"
#include "Services/RemoteConfigService.h"

#include <atomic>
#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Turns two parent pictures into a stored baby: prepares the pictures, settles the variant, asks the
// generation function, waits for the picture's address, downloads it, renders the two morphing videos,
// writes the media files and records the baby (new, or a further variant of a stored one). Also lists the
// history, decides the history badge and decodes picture descriptions. Used from the main queue; the
// download and the media run on the global queue. The managers and the database the dependencies name
// must outlive the generations in flight; the manager itself need not: a generation past its cloud step
// records its baby and completes through them.
class BabyGenerationManager {
public:
    static constexpr std::chrono::seconds timeoutInterval{180};
    static constexpr double maxParentSidePoints = 520;
    static constexpr int parentTargetKilobytes = 200;
    static constexpr double defaultVideoDurationSeconds = 3;
    static constexpr auto probabilityBabyIsMaleKey = "proba_baby_is_male";
    static constexpr auto showBadgeOnHistoryKey = "show_badge_on_history";
    static constexpr auto watermarkAssetName = "watermarks";
    static constexpr auto generationsCollection = "generations/";
    // What the screens tell the user when the history could not record a baby they show.
    static constexpr auto notSavedToHistoryKey = "generateBaby.error.notSavedToHistory";

    // The outcome of the cloud step (the name is the record's own spelling).
    struct GenerateBabyReponse {
        QString generationId;
        QString imageUrl;
    };

    // The stored baby or the generation's error. Beside a baby, the object database's error when the
    // history could not record it: the media are made and the result can be shown, but the history will
    // not list it.
    using Completion =
        std::function<void(std::expected<GeneratedBaby, AnyError>, std::optional<AnyError> historyWriteError)>;
    using DescriptionCompletion = std::function<void(std::expected<QString, AnyError>)>;
    // A uniformly random integer from 0 to 100 inclusive.
    using PercentDraw = std::function<int()>;

    struct Dependencies {
        ObjectDatabase& realm;
        UserDefaultsManager& userDefaultsManager;
        FilesManager& filesManager;
        RemoteConfigService& remoteConfig;
        std::shared_ptr<CallableFunctions> functions;
        std::shared_ptr<DocumentDatabase> documents;
        DownloadPolicy downloadPolicy;
        LoggerManagerLogic& logger;
        std::shared_ptr<Console> console;
        MorphingVideoWriter videoWriter;
        PercentDraw drawPercent;
        double videoDurationSeconds = defaultVideoDurationSeconds;
    };

    explicit BabyGenerationManager(Dependencies dependencies);
    ~BabyGenerationManager();
    BabyGenerationManager(const BabyGenerationManager&) = delete;
    BabyGenerationManager& operator=(const BabyGenerationManager&) = delete;

    // Built on first use over the process's shared managers and platform set.
    static BabyGenerationManager& shared();

    // Makes the variant `gender` (a random boy or girl when none) of `existingBaby`, or a new baby when
    // none. The completion runs exactly once, on the main queue, with the stored baby or an error; a
    // generation whose document never gets a picture address keeps waiting and does not complete, unless
    // the document's status says it failed.
    void generateBaby(const std::optional<GeneratedBaby>& existingBaby, std::optional<Gender> gender,
                      const std::optional<Image>& firstParent, const std::optional<Image>& secondParent,
                      const std::optional<QString>& firstParentDescription,
                      const std::optional<QString>& secondParentDescription, Completion completion);

    // Boy with probability (p + 1) / 101 for the remote "proba_baby_is_male" p between 0 and 100.
    Gender randomGender() const;
    // The variant of the draw `r` (0...100) under the probability `p`: girl when p < r.
    static Gender genderForDraw(int r, qint64 p);

    // Unmanaged copies of the stored babies with their media found again from the file names; a baby
    // without one complete variant is left out. The parents' pictures are left empty: reading them for every
    // baby would cost far more than the list itself, so a row that shows them asks `fillParentPictures`.
    std::vector<GeneratedBaby> getHistory() const;
    // Gives a history copy that has none the parents' pictures of its stored baby; a copy whose pictures cannot be
    // read keeps them empty (logged by the database).
    void fillParentPictures(GeneratedBaby& copy) const;
    bool shouldShowHistoryBadge() const;

    // The description text of a picture-description answer; invalid base64 or UTF-8 completes with the
    // empty text. The completion runs before this returns, on the caller's (main) queue.
    void decodeDescriptionResult(const std::expected<GetImageDescriptionReponse, AnyError>& result,
                                 const DescriptionCompletion& completion) const;

    // The registration of the latest generation's document listener, while it waits.
    const ListenerRegistration& generationListener() const { return m_generationListener; }

    // For the end of the process: a download-and-store step still running stops after the file it is
    // writing, removes the files it wrote and records nothing; so does every later one. No completion runs.
    void abandonGenerations();
    // For the start, before any generation, when the history was read whole: removes the media that an
    // attempt cut off by a kill left and no record holds.
    void removeUnrecordedAttempts();

private:
    struct Generation;
    class UnrecordedMedia;

    void callGeneration(const std::shared_ptr<Generation>& generation);
    void handleResponse(const std::shared_ptr<Generation>& generation,
                        std::expected<GenerateBabyResponse, AnyError> response);
    void listenGeneration(const std::shared_ptr<Generation>& generation, const QString& id);
    void downloadAndStore(const std::shared_ptr<Generation>& generation, const GenerateBabyReponse& response);
    static std::optional<BabyMediaPaths> storeMedia(const Dependencies& dependencies, const Image& picture,
                                                    const Image& firstParent, const Image& secondParent, Gender gender,
                                                    const QString& babyId, bool variantHeld,
                                                    const std::atomic_bool& abandoned, UnrecordedMedia& written);
    // The two database writes, through the dependencies alone: a failure is logged and returned.
    static std::optional<AnyError> storeBabyLocally(const Dependencies& dependencies, GeneratedBaby& baby);
    // Re-reads the stored record of `existingBaby`, fills its empty variants from `newBaby`, writes it and
    // leaves in `existingBaby` what was written; a record no longer stored is logged, and `existingBaby`
    // gets the variants all the same.
    static std::optional<AnyError> fillNewGender(const Dependencies& dependencies, GeneratedBaby& existingBaby,
                                                 const GeneratedBaby& newBaby);
    QByteArray existingPicture(const std::optional<GeneratedBaby>& existingBaby, Gender gender) const;

    // Shared with the background download-and-render step, which may outlive the manager.
    std::shared_ptr<const Dependencies> m_dependencies;
    ListenerRegistration m_generationListener;
    // A waiting generation is kept here, whatever the backend keeps of the call that started it: the
    // document listener holds it only weakly.
    std::vector<std::shared_ptr<Generation>> m_waitingGenerations;
    // Main-queue callbacks watch it, so none reaches a manager that is gone.
    Dispatch::Lifetime m_lifetime;
    // Read by the background steps between their files.
    std::shared_ptr<std::atomic_bool> m_abandoned = std::make_shared<std::atomic_bool>(false);
};
