#pragma once

#include "Platform/Camera/Camera.h"
#include "Platform/Foundation/Dispatch.h"

#include <optional>
#include <vector>

// A camera whose authorisation, presence and photo a test sets; records the sessions it opened and the
// photos asked for. Photos are answered on the main queue, as the real camera does.
class FakeCamera final : public Camera {
public:
    class Session final : public CameraSession {
    public:
        explicit Session(FakeCamera& camera)
            : m_camera(camera)
        {
        }
        void start(FrameHandler) override { ++m_camera.startCount; }
        void capturePhoto(CaptureCompletion completion) override
        {
            ++m_camera.captureCount;
            Dispatch::onMain([completion = std::move(completion), answer = m_camera.photo] { completion(answer); });
        }

    private:
        FakeCamera& m_camera;
    };

    CameraAuthorization authorizationStatus() const override { return authorization; }
    bool isAvailable() const override { return hasCamera; }
    std::unique_ptr<CameraSession> openSession(CameraPosition position) override
    {
        openedPositions.push_back(position);
        return hasCamera ? std::make_unique<Session>(*this) : nullptr;
    }

    void clear()
    {
        authorization = CameraAuthorization::authorized;
        hasCamera = true;
        photo = Image(QImage(4, 4, QImage::Format_RGB32));
        openedPositions.clear();
        startCount = 0;
        captureCount = 0;
    }

    CameraAuthorization authorization = CameraAuthorization::authorized;
    bool hasCamera = true;
    std::expected<Image, CameraError> photo = Image(QImage(4, 4, QImage::Format_RGB32));
    std::vector<CameraPosition> openedPositions;
    int startCount = 0;
    int captureCount = 0;
};
