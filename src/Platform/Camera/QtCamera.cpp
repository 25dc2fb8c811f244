/*
 * Runs camera sessions on Qt Multimedia. openSession picks a device, and the session joins camera,
 * image capture and video sink in one capture session. A photo request is refused through
 * answerLater, parked in m_awaitingReady until the camera is ready, or started and kept in
 * m_pending under its capture id. Qt's signals then drive the rest: finish matches a result to its
 * id and runs the completion.
 */
#include "Platform/Camera/Camera.h"

#include "Platform/Foundation/Dispatch.h"

#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

#include <map>
#include <utility>
#include <vector>

namespace {

class QtCameraSession final : public CameraSession {
public:
    explicit QtCameraSession(const QCameraDevice& device)
        : m_camera(device)
    {
        m_session.setCamera(&m_camera);
        m_session.setImageCapture(&m_capture);
        m_session.setVideoSink(&m_sink);
        QObject::connect(&m_sink, &QVideoSink::videoFrameChanged, &m_sink, [this](const QVideoFrame& frame) {
            // The sink is connected before start() supplies a handler, so the handler may still be
            // empty here.
            if (m_onFrame) {
                m_onFrame(frame.toImage());
            }
        });
        QObject::connect(&m_capture, &QImageCapture::imageCaptured, &m_capture,
                         [this](int id, const QImage& preview) { finish(id, Image(preview)); });
        QObject::connect(&m_capture, &QImageCapture::errorOccurred, &m_capture,
                         [this](int id, QImageCapture::Error, const QString& message) {
                             finish(id, std::unexpected(CameraError(CameraError::Kind::captureFailed, message)));
                         });
        QObject::connect(&m_capture, &QImageCapture::readyForCaptureChanged, &m_capture, [this](bool ready) {
            if (ready) {
                // The list is emptied before the loop because capturePhoto may push onto it again:
                // with two requests waiting, the first may make the capture busy and the second is
                // then parked for the next ready signal.
                for (CaptureCompletion& completion : std::exchange(m_awaitingReady, {})) {
                    capturePhoto(std::move(completion));
                }
            }
        });
        QObject::connect(&m_camera, &QCamera::errorOccurred, &m_camera, [this](QCamera::Error, const QString& message) {
            // A camera error refuses the requests still waiting for readiness. Photos already
            // started stay in m_pending and are answered by the image capture's own signals. The
            // list is emptied first, so a completion that asks for another photo does not change
            // the list being walked.
            for (CaptureCompletion& completion : std::exchange(m_awaitingReady, {})) {
                completion(std::unexpected(CameraError(CameraError::Kind::unavailable, message)));
            }
        });
    }

    void start(FrameHandler onFrame) override
    {
        // Set before the camera starts, so the first frame finds its handler.
        m_onFrame = std::move(onFrame);
        m_camera.start();
    }

    void capturePhoto(CaptureCompletion completion) override
    {
        // Not ready has two meanings: an inactive camera will not become ready by itself, so the
        // request is refused, while an active one is starting or busy and the request waits.
        if (!m_capture.isReadyForCapture()) {
            if (!m_camera.isActive()) {
                answerLater(std::move(completion),
                            CameraError(CameraError::Kind::unavailable, QStringLiteral("The camera is not running.")));
                return;
            }
            m_awaitingReady.push_back(std::move(completion));
            return;
        }
        const int id = m_capture.capture();
        // A negative id means that no capture began, so there is nothing to file under m_pending.
        if (id < 0) {
            answerLater(std::move(completion), CameraError(CameraError::Kind::captureFailed, m_capture.errorString()));
            return;
        }
        m_pending.emplace(id, std::move(completion));
    }

private:
    // A refusal known at once still comes on the main queue, never inside the call; a session dropped first
    // answers nobody, as it does for the photos it was still taking.
    void answerLater(CaptureCompletion completion, CameraError error)
    {
        Dispatch::onMain([completion = std::move(completion), error = std::move(error), watch = m_lifetime.watch()] {
            if (!watch.expired()) {
                completion(std::unexpected(error));
            }
        });
    }

    // The entry leaves the map before its completion runs, so the completion may request another
    // photo, and a second report for the same id finds nothing and is ignored.
    void finish(int id, std::expected<Image, CameraError> outcome)
    {
        const auto pending = m_pending.find(id);
        if (pending == m_pending.end()) {
            return;
        }
        auto completion = std::move(pending->second);
        m_pending.erase(pending);
        completion(std::move(outcome));
    }

    QCamera m_camera;
    QImageCapture m_capture;
    QVideoSink m_sink;
    // Declared after the camera, capture and sink it points to, so it is destroyed before them.
    QMediaCaptureSession m_session;
    FrameHandler m_onFrame;
    std::map<int, CaptureCompletion> m_pending;
    std::vector<CaptureCompletion> m_awaitingReady;
    // Its watch lets a refusal already posted to the main queue see that the session is gone.
    Dispatch::Lifetime m_lifetime;
};

} // namespace

CameraAuthorization QtCamera::authorizationStatus() const
{
    return CameraAuthorization::authorized;
}

bool QtCamera::isAvailable() const
{
    return !QMediaDevices::videoInputs().isEmpty();
}

std::unique_ptr<CameraSession> QtCamera::openSession(CameraPosition position)
{
    const auto devices = QMediaDevices::videoInputs();
    if (devices.isEmpty()) {
        return nullptr;
    }
    const auto wanted = position == CameraPosition::front ? QCameraDevice::FrontFace : QCameraDevice::BackFace;
    for (const auto& device : devices) {
        if (device.position() == wanted) {
            return std::make_unique<QtCameraSession>(device);
        }
    }
    // Reached when no device reports the wanted side, as with a webcam whose position is
    // unspecified: the first listed camera serves instead.
    return std::make_unique<QtCameraSession>(devices.first());
}
