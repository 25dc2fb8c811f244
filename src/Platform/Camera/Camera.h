#pragma once

#include "Platform/Foundation/Image.h"

#include <QImage>
#include <QString>

#include <expected>
#include <functional>
#include <memory>

// What the user allowed the application to do with the camera.
enum class CameraAuthorization { notDetermined, restricted, denied, authorized };

enum class CameraPosition { front, back };

// Why a photo could not be taken.
class CameraError {
public:
    enum class Kind { unavailable, captureFailed };

    CameraError(Kind kind, QString message)
        : m_kind(kind)
        , m_message(std::move(message))
    {
    }

    Kind kind() const { return m_kind; }
    QString localizedDescription() const { return m_message; }

private:
    Kind m_kind;
    QString m_message;
};

// One running camera: live preview frames and single photos. Frames and photos arrive on the main queue;
// dropping the session stops the camera, and a photo still being taken then answers nobody.
class CameraSession {
public:
    using FrameHandler = std::function<void(const QImage&)>;
    using CaptureCompletion = std::function<void(std::expected<Image, CameraError>)>;

    virtual ~CameraSession() = default;
    // Starts the camera; each preview frame goes to `onFrame`.
    virtual void start(FrameHandler onFrame) = 0;
    // Takes one photo at the camera's full resolution, as the camera gave it (not resized or re-encoded). A
    // camera still starting takes it once it is ready; one not started takes none ("unavailable"). The
    // completion runs once either way, unless the session is dropped first.
    virtual void capturePhoto(CaptureCompletion completion) = 0;
};

// The device's cameras.
class Camera {
public:
    virtual ~Camera() = default;
    virtual CameraAuthorization authorizationStatus() const = 0;
    // Whether the device has a camera at all.
    virtual bool isAvailable() const = 0;
    // A session on the camera at `position`, or on another one when there is none there; none when the
    // device has no camera at all.
    virtual std::unique_ptr<CameraSession> openSession(CameraPosition position) = 0;
};

// The desktop's cameras through Qt Multimedia. The desktop has no camera permission of its own, so access
// is always authorised; a machine without a camera opens no session.
class QtCamera final : public Camera {
public:
    CameraAuthorization authorizationStatus() const override;
    bool isAvailable() const override;
    std::unique_ptr<CameraSession> openSession(CameraPosition position) override;
};
