#pragma once

#include "Platform/Camera/Camera.h"

namespace Tour {

// A camera that films one real photo: its preview shows the photo, a few frames a second, and its shutter
// takes it at full size, as the desktop's webcam hands over a shot. Nothing is taken before the shutter.
class PictureCamera final : public Camera {
public:
    explicit PictureCamera(const QString& picturePath);

    CameraAuthorization authorizationStatus() const override { return CameraAuthorization::authorized; }
    bool isAvailable() const override { return !m_picture.isNull(); }
    std::unique_ptr<CameraSession> openSession(CameraPosition position) override;

private:
    Image m_picture;
};

} // namespace Tour
