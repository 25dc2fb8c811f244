#pragma once

#include "Platform/Camera/Camera.h"
#include "Scenes/ThemeInputs/ImageWrapper.h"
#include "UIComponents/Framework/HostingController.h"

#include <functional>
#include <memory>

class QAbstractButton;
class QLabel;

// The camera, full screen, for every road that takes a photo (a theme's input slot, the parent pictures):
// the live preview, a shutter and a cancel button. It opens on the front camera unless told otherwise, takes
// one photo when the user presses the shutter, hands it on wrapped with a fresh identity and closes. Cancel
// closes without a photo; a computer without a camera says so and offers only the cancel button.
class CameraView : public HostedView {
    Q_OBJECT

public:
    using PhotoHandler = std::function<void(const ImageWrapper&)>;

    CameraView(Camera& camera, PhotoHandler selectedImage, QWidget* parent = nullptr,
               CameraPosition position = CameraPosition::front);

    bool hasCamera() const { return m_session != nullptr; }
    QAbstractButton* shutterButton() const { return m_shutterButton; }
    QAbstractButton* cancelButton() const { return m_cancelButton; }

    // Takes the photo; while one is being taken further presses are ignored.
    void takePhoto();

private:
    std::unique_ptr<CameraSession> m_session;
    PhotoHandler m_selectedImage;
    QLabel* m_preview;
    QAbstractButton* m_shutterButton;
    QAbstractButton* m_cancelButton;
    bool m_capturing = false;
    bool m_tookPhoto = false;
};
