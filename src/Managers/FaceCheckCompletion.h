#pragma once

#include "Managers/FaceVerificationManager.h"

#include <QByteArray>

#include <functional>

// The completions the picture screens hand to FaceVerificationManager::verifyFace. The check may complete on
// any thread; each of these queues the screen's own handling on the main queue.
namespace FaceCheckCompletion {

// The photo flows: the handling gets the portrait or the error to show.
FaceVerificationManager::Completion onMain(std::function<void(std::expected<QByteArray, AnyError>)> handling);

// The celebrity flow: the handling gets the portrait, or the uncropped picture when the check gave none; the
// error itself is not used.
FaceVerificationManager::Completion celebrityOnMain(QByteArray uncroppedImageData,
                                                    std::function<void(QByteArray imageData)> handling);

} // namespace FaceCheckCompletion
