/*
 * Takes a picked picture through a chain of steps: encoding, face check, an optional description
 * from the backend, and the local store. The slow first part runs on the global queue; the verdict
 * and everything after it are handled on the main queue. Each asynchronous step holds the intake
 * by a guarded pointer, and once the intake is gone the chain stops without calling its handlers.
 * The stored handler follows only an accepted check.
 */
#include "Scenes/MediaPicker/PhotoIntake.h"

#include "Extensions/UIKit/UIImagePreparation.h"
#include "Managers/Baby/BabyGenerationManager.h"
#include "Managers/FaceCheckCompletion.h"
#include "Managers/FaceVerificationManager.h"
#include "Managers/ParentsManager.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Logging/LogLibrary.h"
#include "Services/FunctionsService.h"
#include "Services/RemoteConfigService.h"

#include <QPointer>

PhotoIntake::PhotoIntake(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_dependencies(dependencies)
{
}

void PhotoIntake::take(const Image& picked, SelectedParent::ParentSection section, Handlers handlers)
{
    if (picked.isNull()) {
        noUsablePicture(handlers);
        return;
    }
    // Turning, encoding and checking a large photo takes seconds: the global queue does it under the screen's
    // overlay, and the answer comes back to the main queue.
    Dispatch::onGlobal([self = QPointer(this), picked, section, handlers = std::move(handlers),
                        verifier = m_dependencies.faceVerificationManager]() mutable {
        const QByteArray imageData = UIImage::fixedOrientation(picked).jpegData(1.0);
        // Empty data means the encoding failed, which is reported just like a null picture.
        if (imageData.isEmpty()) {
            Dispatch::onMain([self, handlers = std::move(handlers)] {
                if (self) {
                    noUsablePicture(handlers);
                }
            });
            return;
        }
        // The verifier is a copy captured before the hop, so this thread never reads the members
        // of an intake that the main thread may be destroying.
        verifier.verifyFace(imageData, FaceCheckCompletion::onMain([self, section, handlers = std::move(handlers)](
                                                                       std::expected<QByteArray, AnyError> cropped) {
                                if (!self) {
                                    return;
                                }
                                if (!cropped) {
                                    // Accepted keeps its default of false; the presence of a text
                                    // tells this refusal from an unusable picture.
                                    handlers.checked({.refusal = cropped.error().localizedDescription()});
                                    return;
                                }
                                // Reported before the description and the store, so the screen
                                // learns the verdict without waiting for the backend.
                                handlers.checked({.accepted = true});
                                // The screen's handling may have taken its intake away.
                                if (self) {
                                    // What goes on is the cropped data the verifier returned, not
                                    // the whole picked photo.
                                    self->describeAndStore(
                                        {
                                            .picture = *cropped,
                                            .parentSectionValue = rawValue(section),
                                            .parentTypeValue = rawValue(SelectedParent::ParentType::importedPicture),
                                        },
                                        handlers.stored);
                                }
                            }));
    });
}

void PhotoIntake::noUsablePicture(const Handlers& handlers)
{
    // A default Check is neither accepted nor carries a refusal text, which is how the screen
    // recognises a missing picture.
    handlers.checked({});
    Log::error(QStringLiteral("Error while retrieving image picked up"));
}

void PhotoIntake::describeAndStore(SelectedParent parent, std::function<void(bool stored)> stored)
{
    // The legacy model gets no description, so the backend call is skipped and the parent is
    // stored straight away.
    if (m_dependencies.remoteConfigService.string(QLatin1String(modelNameKey)) == QLatin1String(legacyModel)) {
        store(std::move(parent), stored);
        return;
    }
    // Nothing is stored before the answer, which is handled on the main queue; a failed call leaves the
    // parent without a description.
    const QString image = QString::fromLatin1(parent.picture.toBase64());
    m_dependencies.functionsService.getImageDescription(
        image, [self = QPointer(this), parent = std::move(parent),
                stored = std::move(stored)](std::expected<GetImageDescriptionReponse, AnyError> answer) {
            Dispatch::onMain([self, parent, stored, answer = std::move(answer)]() mutable {
                if (!self) {
                    return;
                }
                // The callback writes into the local parent by reference and the store follows
                // directly, so this relies on the decoding calling back before it returns.
                self->m_dependencies.babyGenerationManager.decodeDescriptionResult(
                    answer, [&parent](std::expected<QString, AnyError> description) {
                        if (description) {
                            parent.imgDescription = *description;
                        }
                    });
                self->store(std::move(parent), stored);
            });
        });
}

void PhotoIntake::store(SelectedParent parent, const std::function<void(bool stored)>& stored)
{
    // Only success or failure is passed on; the store's error itself goes no further.
    stored(m_dependencies.parentsManager.storeParentLocally(std::move(parent)).has_value());
}
