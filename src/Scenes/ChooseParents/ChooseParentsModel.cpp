#include "Scenes/ChooseParents/ChooseParentsModel.h"

#include "Extensions/UIKit/UIImagePreparation.h"
#include "Managers/AnalyticsManager.h"
#include "Managers/Baby/BabyGenerationManager.h"
#include "Managers/Celebrities/CelebritiesManager.h"
#include "Managers/FaceCheckCompletion.h"
#include "Managers/FilesManager.h"
#include "Managers/LoggerManager.h"
#include "Managers/ParentsManager.h"
#include "Managers/StorageError.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/PlatformSet.h"
#include "Services/RemoteConfigService.h"

#include <QPointer>
#include <QUrl>

namespace {

const auto shuffleFunction = QStringLiteral("shuffleTapped(_:)");
// The parents the generating screen is given, as the carousels show them.
constexpr double handedOverQuality = 0.75;

// A text that the platform's URL parser accepts: not empty and well formed.
std::optional<QUrl> validURL(const std::optional<QString>& text)
{
    if (!text) {
        return std::nullopt;
    }
    QUrl url(*text, QUrl::StrictMode);
    return url.isValid() && !url.isEmpty() ? std::optional(url) : std::nullopt;
}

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
    return shown.picture.isNull() ? QByteArray() : shown.picture.jpegData(handedOverQuality);
}

std::optional<QString> descriptionOf(const ChooseParentsModel::ShownParent& shown)
{
    return shown.option ? shown.option->description : std::nullopt;
}

} // namespace

ChooseParentsModel::ChooseParentsModel(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_dependencies(dependencies)
{
}

std::optional<SelectedParent> ChooseParentsModel::lastStoredParent(bool photo, Section section) const
{
    return ParentOptionsUI::lastInSection(photo ? m_dependencies.parentsManager.storedPhotoParents()
                                                : m_dependencies.parentsManager.storedCelebrityParents(),
                                          section);
}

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
    PlatformSet::current().httpClient->get(
        *url, [self = QPointer(this), celebrity = *celebrity, section,
               completion = std::move(completion)](std::expected<QByteArray, HttpError> data) {
            if (!self) {
                return;
            }
            if (!data) {
                Log::error(QStringLiteral("Cannot load celebrity picture data"));
                return;
            }
            self->checkCelebrityFace(*data, [self, celebrity, section, completion](const QByteArray& picture) {
                if (!self) {
                    return;
                }
                self->m_dependencies.parentsManager.storeParentLocally(
                    celebrityParent(picture, section, celebrity.imgDescription, celebrity.license));
                completion();
            });
        });
}

void ChooseParentsModel::takePhoto(const Image& picked, Section section,
                                   std::function<void(const std::optional<QString>& refusal)> checked)
{
    const QByteArray imageData = picked.isNull() ? QByteArray() : UIImage::fixedOrientation(picked).jpegData(1.0);
    if (imageData.isEmpty()) {
        checked(std::nullopt);
        Log::error(QStringLiteral("Error while retrieving image picked up"));
        return;
    }
    m_faceVerificationManager.verifyFace(
        imageData, FaceCheckCompletion::onMain([self = QPointer(this), section, checked = std::move(checked)](
                                                   std::expected<QByteArray, AnyError> cropped) {
            if (!self) {
                return;
            }
            if (!cropped) {
                checked(cropped.error().localizedDescription());
                return;
            }
            checked(std::nullopt);
            self->storePhotoParent({
                .picture = *cropped,
                .parentSectionValue = rawValue(section),
                .parentTypeValue = rawValue(SelectedParent::ParentType::importedPicture),
            });
        }));
}

void ChooseParentsModel::storePhotoParent(SelectedParent parent)
{
    if (m_dependencies.remoteConfigService.string(QString::fromLatin1(modelNameKey)) == QLatin1String("legacy")) {
        storeParent(std::move(parent));
        return;
    }
    const QString image = QString::fromLatin1(parent.picture.toBase64());
    m_functionsService.getImageDescription(
        image, [self = QPointer(this), parent](std::expected<GetImageDescriptionReponse, AnyError> answer) mutable {
            if (!self) {
                return;
            }
            self->m_dependencies.babyGenerationManager.decodeDescriptionResult(
                answer, [&parent](std::expected<QString, AnyError> description) {
                    if (description) {
                        parent.imgDescription = *description;
                    }
                });
            self->storeParent(std::move(parent));
        });
}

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

void ChooseParentsModel::shuffleCelebrity(
    std::function<void(const QByteArray& picture, const Celebrity& celebrity)> drawn)
{
    const std::optional<Celebrity> celebrity = m_dependencies.celebritiesManager.randomCelebrity();
    if (!celebrity || !celebrity->imageUrl) {
        return;
    }
    if (!validURL(celebrity->imageUrl)) {
        m_dependencies.logger.log(localizedDescription(StorageError::cannotReachURL), QString::fromUtf8(__FILE__),
                                  shuffleFunction, __LINE__);
        return;
    }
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
    Dispatch::onGlobal([data, store = std::move(store)] {
        FaceVerificationManager().verifyFace(data, [cropOrWhole = FaceCheckCompletion::celebrityOnMain(data, store)](
                                                       std::expected<QByteArray, AnyError> cropped) {
            // Bytes that are no picture would count as the section's celebrity for good while nothing can
            // show them: they are not stored, and the fill tries again at the next rebuild.
            if (!cropped && cropped.error() == AnyError(FaceVerificationError::imageNotFound)) {
                Log::error(QStringLiteral("Cannot decode celebrity picture data"));
                return;
            }
            cropOrWhole(std::move(cropped));
        });
    });
}

void ChooseParentsModel::storeParent(SelectedParent parent)
{
    const bool stored = m_dependencies.parentsManager.storeParentLocally(std::move(parent)).has_value();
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
    if (parents.parentA.isEmpty() || parents.parentB.isEmpty()) {
        return std::nullopt;
    }
    return parents;
}
