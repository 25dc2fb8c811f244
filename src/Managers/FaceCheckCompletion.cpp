/*
 * Wraps a screen's handling in a completion that moves the check's result into a closure and
 * queues that closure on the main queue, so the handling runs after the completion has returned.
 */
#include "Managers/FaceCheckCompletion.h"

#include "Platform/Foundation/Dispatch.h"

namespace FaceCheckCompletion {

FaceVerificationManager::Completion onMain(std::function<void(std::expected<QByteArray, AnyError>)> handling)
{
    return [handling = std::move(handling)](std::expected<QByteArray, AnyError> croppedImageData) {
        Dispatch::onMain([handling, result = std::move(croppedImageData)] { handling(result); });
    };
}

FaceVerificationManager::Completion celebrityOnMain(QByteArray uncroppedImageData,
                                                    std::function<void(QByteArray imageData)> handling)
{
    return [uncropped = std::move(uncroppedImageData),
            handling = std::move(handling)](std::expected<QByteArray, AnyError> croppedImageData) {
        // The captured picture is const in this non-mutable lambda, so it is copied; a QByteArray
        // copy shares the bytes.
        QByteArray imageData = croppedImageData ? std::move(*croppedImageData) : uncropped;
        Dispatch::onMain([handling, imageData = std::move(imageData)] { handling(imageData); });
    };
}

} // namespace FaceCheckCompletion
