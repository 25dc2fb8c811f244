#pragma once

#include "Managers/FaceVerificationManager.h"
#include "Models/Celebrity.h"
#include "Models/SelectedParent.h"
#include "Models/SelectedParents.h"
#include "Platform/Foundation/Image.h"
#include "Scenes/ChooseParents/ParentOptionsUI.h"
#include "Scenes/MediaPicker/PhotoIntake.h"
#include "Services/FunctionsService.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class AnalyticsManager;
class BabyGenerationManager;
class CelebritiesManager;
class FilesManager;
class HttpClient;
class LoggerManagerLogic;
class ParentsManager;
class RemoteConfigService;

// The choose-parents screen without its widgets: what the two carousels offer, how a picture becomes one of
// the parents, and what the create step hands over. A photo goes through the photo intake; a celebrity
// picture becomes a parent as its face when it shows exactly one, else whole. Every store is followed by a
// rebuild of the options, announced by `optionsChanged`.
class ChooseParentsModel final : public QObject {
    Q_OBJECT

public:
    using Section = SelectedParent::ParentSection;

    struct Dependencies {
        ParentsManager& parentsManager;
        CelebritiesManager& celebritiesManager;
        BabyGenerationManager& babyGenerationManager;
        AnalyticsManager& analyticsManager;
        RemoteConfigService& remoteConfigService;
        FilesManager& filesManager;
        LoggerManagerLogic& logger;
        // The fill's downloads.
        std::shared_ptr<HttpClient> httpClient;
        // The photos' descriptions.
        FunctionsService functionsService;
        // The screen's own face check; each celebrity check runs on a copy over the same detector.
        FaceVerificationManager faceVerificationManager;
    };

    explicit ChooseParentsModel(Dependencies dependencies, QObject* parent = nullptr);

    // Both lists empty until the first rebuild.
    const ParentOptionsUI& options() const { return m_options; }
    std::optional<SelectedParent> lastStoredParent(bool photo, Section section) const;

    // Rebuilds the options from the stored parents; a section without a stored celebrity starts the fill,
    // which rebuilds them again once it stored one.
    void reloadParentOptions();
    // The fill: a random celebrity of the catalogue, downloaded and stored for `section`, then `completion`.
    // Without a catalogue, a picture address or the download nothing is stored and `completion` does not run.
    void fetchCelebrity(Section section, std::function<void()> completion);

    // The photo intake of a picked or captured picture for `section`. `checked` runs once the face check
    // has decided (synchronously when there is no usable picture), with the text to show when the check
    // refused the photo; an accepted photo is stored afterwards and the options rebuilt.
    void takePhoto(const Image& picked, Section section,
                   std::function<void(const std::optional<QString>& refusal)> checked);
    // The celebrity picked in the browser, stored for `section` with what the browser handed over.
    void chooseCelebrity(const QByteArray& data, Section section, const std::optional<QString>& description,
                         const std::optional<QString>& license);
    // Draws a random celebrity and fetches its picture; `drawn` gets the picture to store and the celebrity.
    // A celebrity without a usable address or whose picture cannot be had is logged and goes no further.
    void shuffleCelebrity(std::function<void(const QByteArray& picture, const Celebrity& celebrity)> drawn);
    // Stores a celebrity parent of `section` and rebuilds the options.
    void storeCelebrity(const QByteArray& picture, Section section, const std::optional<QString>& description,
                        const std::optional<QString>& license);

    // One carousel's centred item as the user sees it: the picture shown (null when none) and its option.
    struct ShownParent {
        Image picture;
        std::optional<ParentOptionsUI::ParentOption> option{};
    };
    // What the create step hands to the generating screen: the pictures as shown, encoded again, with their
    // options' descriptions; none while either carousel shows no picture.
    static std::optional<SelectedParents> parentsToGenerate(const ShownParent& top, const ShownParent& bottom);

signals:
    void optionsChanged();
    // A photo or celebrity the user accepted could not be stored (the fill's own stores are not announced).
    void parentNotStored();

private:
    // The face of a celebrity picture when it shows exactly one, else the picture whole, given to `store` on
    // the main queue; the detection runs on the global queue.
    void checkCelebrityFace(const QByteArray& data, std::function<void(const QByteArray&)> store);
    void storeParent(SelectedParent parent);
    // Rebuilds the options after a store and announces a store that failed.
    void parentStored(bool stored);

    Dependencies m_dependencies;
    ParentOptionsUI m_options;
    PhotoIntake m_photoIntake;
};
