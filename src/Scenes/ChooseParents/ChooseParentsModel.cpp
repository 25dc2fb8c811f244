/*
 * Turns the app's stored parents into the option lists of the two carousels and turns new pictures
 * into stored parents. A rebuild looks up the last stored photo and celebrity of both sections,
 * and a section without a celebrity starts a background download that ends in another rebuild.
 * Celebrity pictures pass through a face check on the global queue before they are stored, while
 * photos go through the intake member. Callbacks that wait on the network or the face check hold a
 * QPointer and stop when the model is gone. Stores made for the user end in parentStored, which
 * rebuilds first and then reports a failure.
 */
#include "Scenes/ChooseParents/ChooseParentsModel.h"

#include "Managers/AnalyticsManager.h"
#include "Managers/Baby/BabyGenerationManager.h"
#include "Managers/Celebrities/CelebritiesManager.h"
#include "Managers/FaceCheckCompletion.h"
#include "Managers/FilesManager.h"
#include "Managers/LoggerManager.h"
#include "Managers/ParentsManager.h"
#include "Managers/StorageError.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Network/HttpClient.h"
#include "Services/RemoteConfigService.h"

#include <QPointer>
#include <QUrl>

namespace {

// Both log calls of the shuffle pass this text as the function name, because they run partly
// inside lambdas.
const auto shuffleFunction = QStringLiteral("shuffleTapped(_:)");
// The parents the generating screen is given, as the carousels show them.
constexpr double handedOverQuality = 0.75;

// A text that the platform's URL parser accepts: not empty and well formed.
std::optional<QUrl> validURL(const std::optional<QString>& text)
{
    // A celebrity may carry no address at all; that ends like a malformed one, so callers test a
    // single optional.
    if (!text) {
        return std::nullopt;
    }
    // Strict mode rejects malformed text instead of repairing it: an address with a raw space
    // gives no URL here, where Qt's tolerant mode would encode the space.
    QUrl url(*text, QUrl::StrictMode);
    return url.isValid() && !url.isEmpty() ? std::optional(url) : std::nullopt;
}

// Section and type are kept as raw values, so the record holds plain values rather than the enums.
SelectedParent celebrityParent(const QByteArray& picture, SelectedParent::ParentSection section,
                               const std::optional<QString>& description, const std::optional<QString>& license)
{
    return {
        .picture = picture,
        .imgDescription = description,
        .license = license,
        .parentSectionValue = rawValue(section),
        .parentTypeValue = rawValue(SelectedParent::ParentType::celebrity),
    };
}

QByteArray shownJpeg(const ChooseParentsModel::ShownParent& shown)
{
    // Empty bytes stand for "no picture"; parentsToGenerate tests for exactly that.
    return shown.picture.isNull() ? QByteArray() : shown.picture.jpegData(handedOverQuality);
}

std::optional<QString> descriptionOf(const ChooseParentsModel::ShownParent& shown)
{
    return shown.option ? shown.option->description : std::nullopt;
}

} // namespace

// The intake is built from m_dependencies, not from the parameter, which has been moved from by
// then. The member m_dependencies must therefore stay declared before m_photoIntake.
ChooseParentsModel::ChooseParentsModel(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
    , m_photoIntake(PhotoIntake::Dependencies::of(m_dependencies))
{
}

std::optional<SelectedParent> ChooseParentsModel::lastStoredParent(bool photo, Section section) const
{
    // Every rebuild lists every stored parent afresh, but reads only the pictures it shows.
    const ParentsManager& parents = m_dependencies.parentsManager;
    const auto listed = photo ? parents.storedPhotoParents(ParentsManager::Pictures::leftOut)
                              : parents.storedCelebrityParents(ParentsManager::Pictures::leftOut);
    // The pick is made on records without pictures; withPicture then loads the bytes of the one
    // record that won.
    std::optional<SelectedParent> last = ParentOptionsUI::lastInSection(listed, section);
    return last ? std::optional(parents.withPicture(std::move(*last))) : std::nullopt;
}

// Calls itself again through `reload`: a missing celebrity starts a fetch, the fetch stores one,
// and the completion rebuilds with it. Until then the options are published with that celebrity
// absent, so the carousels need not wait for the network.
void ChooseParentsModel::reloadParentOptions()
{
    const auto photoTop = lastStoredParent(true, Section::top);
    const auto celebrityTop = lastStoredParent(false, Section::top);
    const auto photoBottom = lastStoredParent(true, Section::bottom);
    const auto celebrityBottom = lastStoredParent(false, Section::bottom);
    const auto reload = [self = QPointer(this)] {
        if (self) {
            self->reloadParentOptions();
        }
    };
    // The two sections are filled independently, so two missing celebrities mean two random draws
    // and two downloads.
    if (!celebrityTop) {
        fetchCelebrity(Section::top, reload);
    }
    if (!celebrityBottom) {
        fetchCelebrity(Section::bottom, reload);
    }
    m_options.top = ParentOptionsUI::sectionOptions(photoTop, celebrityTop);
    m_options.bottom = ParentOptionsUI::sectionOptions(photoBottom, celebrityBottom);
    emit optionsChanged();
}

void ChooseParentsModel::fetchCelebrity(Section section, std::function<void()> completion)
{
    m_dependencies.analyticsManager.send(QStringLiteral("chooseParentsFetchCelebrityNeeded"));
    const std::optional<Celebrity> celebrity = m_dependencies.celebritiesManager.randomCelebrity();
    if (!celebrity) {
        return;
    }
    const std::optional<QUrl> url = validURL(celebrity->imageUrl);
    if (!url) {
        return;
    }
    m_dependencies.httpClient->get(
        *url, [self = QPointer(this), celebrity = *celebrity, section,
               completion = std::move(completion)](std::expected<QByteArray, HttpError> data) {
            if (!self) {
                return;
            }
            if (!data) {
                Log::error(QStringLiteral("Cannot load celebrity picture data"));
                return;
            }
            // The face check finishes later than the download, so the model's existence is tested
            // again before the store.
            self->checkCelebrityFace(*data, [self, celebrity, section, completion](const QByteArray& picture) {
                if (!self) {
                    return;
                }
                // Goes straight to the manager instead of through storeParent, so a failed store
                // of the fill raises no parentNotStored; the rebuild comes from the completion.
                self->m_dependencies.parentsManager.storeParentLocally(
                    celebrityParent(picture, section, celebrity.imgDescription, celebrity.license));
                completion();
            });
        });
}

void ChooseParentsModel::takePhoto(const Image& picked, Section section,
                                   std::function<void(const std::optional<QString>& refusal)> checked)
{
    // The intake is a member: while it runs its handlers, this model exists.
    m_photoIntake.take(
        picked, section,
        {
            .checked = [checked = std::move(checked)](const PhotoIntake::Check& check) { checked(check.refusal); },
            .stored = [this](bool stored) { parentStored(stored); },
        });
}

// The bytes go through the face check first, so storing happens after this call has returned.
void ChooseParentsModel::chooseCelebrity(const QByteArray& data, Section section,
                                         const std::optional<QString>& description,
                                         const std::optional<QString>& license)
{
    checkCelebrityFace(data, [self = QPointer(this), section, description, license](const QByteArray& picture) {
        if (self) {
            self->storeCelebrity(picture, section, description, license);
        }
    });
}

// Stores nothing itself. The picture passed to `drawn` has been through the face check, so the
// receiver can give it to storeCelebrity directly.
void ChooseParentsModel::shuffleCelebrity(
    std::function<void(const QByteArray& picture, const Celebrity& celebrity)> drawn)
{
    const std::optional<Celebrity> celebrity = m_dependencies.celebritiesManager.randomCelebrity();
    // A missing address ends silently; an address that is present but malformed is logged below.
    if (!celebrity || !celebrity->imageUrl) {
        return;
    }
    if (!validURL(celebrity->imageUrl)) {
        m_dependencies.logger.log(localizedDescription(StorageError::cannotReachURL), QString::fromUtf8(__FILE__),
                                  shuffleFunction, __LINE__);
        return;
    }
    // The parsed URL served as a test; the files manager gets the address as its original text.
    m_dependencies.filesManager.retrieveImage(
        *celebrity->imageUrl, [self = QPointer(this), celebrity = *celebrity,
                               drawn = std::move(drawn)](std::expected<QByteArray, AnyError> picture) {
            if (!self) {
                return;
            }
            if (!picture) {
                self->m_dependencies.logger.log(picture.error().localizedDescription(), QString::fromUtf8(__FILE__),
                                                shuffleFunction, __LINE__);
                return;
            }
            self->checkCelebrityFace(*picture, [self, celebrity, drawn](const QByteArray& data) {
                if (self) {
                    drawn(data, celebrity);
                }
            });
        });
}

void ChooseParentsModel::storeCelebrity(const QByteArray& picture, Section section,
                                        const std::optional<QString>& description,
                                        const std::optional<QString>& license)
{
    storeParent(celebrityParent(picture, section, description, license));
}

void ChooseParentsModel::checkCelebrityFace(const QByteArray& data, std::function<void(const QByteArray&)> store)
{
    // The detection runs on the global queue; the store comes back to the main queue.
    Dispatch::onGlobal([data, store = std::move(store), verifier = m_dependencies.faceVerificationManager] {
        // The verifier is a copy captured by the job, so the job does not reach into the model
        // from the global queue and can outlive it.
        verifier.verifyFace(data, [cropOrWhole = FaceCheckCompletion::celebrityOnMain(data, store)](
                                      std::expected<QByteArray, AnyError> cropped) {
            // Bytes that are no picture would count as the section's celebrity for good while nothing can
            // show them: they are not stored, and the fill tries again at the next rebuild.
            if (!cropped && cropped.error() == AnyError(FaceVerificationError::imageNotFound)) {
                Log::error(QStringLiteral("Cannot decode celebrity picture data"));
                return;
            }
            // Other results, errors included, go to the shared completion, which settles on the
            // face or the whole picture.
            cropOrWhole(std::move(cropped));
        });
    });
}

// The manager's result is reduced to whether it holds a value; the error itself is dropped.
void ChooseParentsModel::storeParent(SelectedParent parent)
{
    parentStored(m_dependencies.parentsManager.storeParentLocally(std::move(parent)).has_value());
}

void ChooseParentsModel::parentStored(bool stored)
{
    // The rebuild also runs after a failed store, and before the signal, so a receiver of
    // parentNotStored already finds the current options.
    reloadParentOptions();
    if (!stored) {
        emit parentNotStored();
    }
}

std::optional<SelectedParents> ChooseParentsModel::parentsToGenerate(const ShownParent& top, const ShownParent& bottom)
{
    SelectedParents parents{
        .parentA = shownJpeg(top),
        .parentB = shownJpeg(bottom),
        .parentADescription = descriptionOf(top),
        .parentBDescription = descriptionOf(bottom),
    };
    // One missing side is enough to refuse both. A picture whose encoding yields no bytes counts
    // as missing too.
    if (parents.parentA.isEmpty() || parents.parentB.isEmpty()) {
        return std::nullopt;
    }
    return parents;
}
