#pragma once

#include "Platform/Camera/Camera.h"
#include "Platform/Foundation/Dispatch.h"

#include <optional>
#include <vector>

// A camera whose authorisation, presence and photo a test sets; records the sessions it opened and the
// photos asked for, and shows the preview frames a test hands it. As the desktop camera does, a session
// answers on the main queue, shows no frame and takes no photo before it was started, and answers nobody once
// it is dropped.
class FakeCamera final : public Camera {
public:
    class Session final : public CameraSession {
    public:
        explicit Session(FakeCamera& camera)
            : m_camera(&camera)
        {
            m_camera->m_sessions.push_back(this);
        }
        ~Session() override
        {
            if (m_camera != nullptr) {
                std::erase(m_camera->m_sessions, this);
            }
        }

        void start(FrameHandler onFrame) override
        {
            if (m_camera != nullptr) {
                ++m_camera->startCount;
            }
            m_started = true;
            m_onFrame = std::move(onFrame);
        }
        void showFrame(const QImage& frame)
        {
            if (!m_started || !m_onFrame) {
                return;
            }
            Dispatch::onMain([onFrame = m_onFrame, frame, watch = m_lifetime.watch()] {
                if (!watch.expired()) {
                    onFrame(frame);
                }
            });
        }
        void capturePhoto(CaptureCompletion completion) override
        {
            if (m_camera != nullptr) {
                ++m_camera->captureCount;
            }
            std::expected<Image, CameraError> answer =
                m_started && m_camera != nullptr
                    ? m_camera->photo
                    : std::unexpected(
                          CameraError(CameraError::Kind::unavailable, QStringLiteral("The camera is not running.")));
            Dispatch::onMain(
                [completion = std::move(completion), answer = std::move(answer), watch = m_lifetime.watch()] {
                    if (!watch.expired()) {
                        completion(answer);
                    }
                });
        }

    private:
        friend FakeCamera;
        // Null once the camera is gone: a session, as the desktop's, does not need the camera it came from.
        FakeCamera* m_camera;
        bool m_started = false;
        FrameHandler m_onFrame;
        Dispatch::Lifetime m_lifetime;
    };

    FakeCamera() = default;
    FakeCamera(const FakeCamera&) = delete;
    FakeCamera& operator=(const FakeCamera&) = delete;
    ~FakeCamera() override
    {
        for (Session* session : m_sessions) {
            session->m_camera = nullptr;
        }
    }

    // The preview frame every running session shows next, on the main queue.
    void showFrame(const QImage& frame)
    {
        for (Session* session : m_sessions) {
            session->showFrame(frame);
        }
    }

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

private:
    std::vector<Session*> m_sessions;
};
