/*
 * Takes one still picture per call by building a capture pipeline for it and taking it down
 * afterwards. capture picks a device, starts the camera and asks for the picture once the pipeline
 * says it is ready; the picture, a capture error or a camera error then ends it through one shared
 * function. The pipeline stays alive through its own signal connections until that function runs,
 * which hands the outcome to the main queue.
 */
#include "Platform/Media/QtStillCamera.h"

#include "Platform/Dispatch.h"

#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>

#include <memory>

namespace {

// One capture's objects, alive until the picture or the error has come.
struct CaptureSession {
    QMediaCaptureSession session;
    QCamera camera;
    QImageCapture imageCapture;
    StillCamera::Completion completion;

    CaptureSession(const QCameraDevice& device, StillCamera::Completion done)
        : camera(device)
        , completion(std::move(done))
    {
        session.setCamera(&camera);
        session.setImageCapture(&imageCapture);
    }
};

QCameraDevice deviceFacing(StillCamera::Device preferred)
{
    const auto wanted = preferred == StillCamera::Device::front ? QCameraDevice::FrontFace : QCameraDevice::BackFace;
    for (const QCameraDevice& device : QMediaDevices::videoInputs()) {
        if (device.position() == wanted) {
            return device;
        }
    }
    // Null when there is no camera at all; capture tests for that.
    return QMediaDevices::defaultVideoInput();
}

} // namespace

bool QtStillCamera::isAvailable() const
{
    return !QMediaDevices::videoInputs().isEmpty();
}

void QtStillCamera::capture(Device preferred, Completion completion)
{
    const QCameraDevice device = deviceFacing(preferred);
    if (device.isNull()) {
        Dispatch::onMain(
            [completion = std::move(completion)] { completion(std::unexpected(QStringLiteral("No camera"))); });
        return;
    }
    auto capture = std::make_shared<CaptureSession>(device, std::move(completion));
    // Each path ends the capture once: the session lets go of itself on a later turn.
    auto finish = [held = capture](std::expected<QImage, QString> result) mutable {
        if (!held) {
            return;
        }
        // Emptying held turns later signals away, those caused by stop() included, and breaks the
        // circle in which the session's own connections keep it alive.
        auto session = std::move(held);
        session->camera.stop();
        // The posted call holds the session, so the camera objects are not destroyed inside the
        // signal they are still sending.
        Dispatch::onMain([session, result = std::move(result)] { session->completion(result); });
    };
    auto sharedFinish = std::make_shared<decltype(finish)>(std::move(finish));
    // The handler takes a plain pointer: a shared one here would keep the session alive for good,
    // since finish empties only its own.
    QObject::connect(&capture->imageCapture, &QImageCapture::readyForCaptureChanged, &capture->imageCapture,
                     [raw = capture.get()](bool ready) {
                         if (ready) {
                             raw->imageCapture.capture();
                         }
                     });
    QObject::connect(&capture->imageCapture, &QImageCapture::imageCaptured, &capture->imageCapture,
                     [sharedFinish](int, const QImage& picture) { (*sharedFinish)(picture); });
    QObject::connect(&capture->imageCapture, &QImageCapture::errorOccurred, &capture->imageCapture,
                     [sharedFinish](int, QImageCapture::Error, const QString& message) {
                         (*sharedFinish)(std::unexpected(message));
                     });
    QObject::connect(
        &capture->camera, &QCamera::errorOccurred, &capture->camera,
        [sharedFinish](QCamera::Error, const QString& message) { (*sharedFinish)(std::unexpected(message)); });
    capture->camera.start();
}
