/*
 * Serves one loaded picture as a camera: a session repeats its upright bitmap on a timer and hands
 * the whole picture to a capture. A null picture opens no session.
 */
#include "PictureCamera.h"

#include "Platform/Foundation/Dispatch.h"

#include <QTimer>

namespace Tour {

namespace {

constexpr int previewFrameIntervalMs = 100;

class PictureSession final : public CameraSession {
public:
    explicit PictureSession(Image picture)
        : m_picture(std::move(picture))
    {
    }

    void start(FrameHandler onFrame) override
    {
        // The timer is a member, so it stops with the session and `this` stays valid.
        QObject::connect(&m_frames, &QTimer::timeout, [this, onFrame = std::move(onFrame)] {
            if (onFrame) {
                onFrame(m_picture.uprightBitmap());
            }
        });
        m_frames.start(previewFrameIntervalMs);
    }

    void capturePhoto(CaptureCompletion completion) override
    {
        // The task carries its own photo, so it does not need the session when it runs.
        Dispatch::onMain([completion = std::move(completion), photo = m_picture] { completion(photo); });
    }

private:
    Image m_picture;
    QTimer m_frames;
};

} // namespace

PictureCamera::PictureCamera(const QString& picturePath)
    : m_picture(Image::load(picturePath))
{
}

std::unique_ptr<CameraSession> PictureCamera::openSession(CameraPosition)
{
    if (m_picture.isNull()) {
        return nullptr;
    }
    return std::make_unique<PictureSession>(m_picture);
}

} // namespace Tour
