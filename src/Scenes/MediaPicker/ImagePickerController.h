#pragma once

#include "Scenes/MediaPicker/ImagePickerSource.h"
#include "UIComponents/Framework/ViewController.h"

#include <QPointer>

#include <memory>
#include <optional>

class ImagePickerController;

// Hears what the user picked in an image picker.
class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void imagePickerControllerDidFinishPicking(ImagePickerController& picker,
                                                       const ImagePickerSource::Pick& info) = 0;
    // The platform's default: the picker goes away.
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker);
};

// The image picker screen: once shown it asks its source for one picture and tells its delegate.
class ImagePickerController final : public ViewController {
    Q_OBJECT

public:
    explicit ImagePickerController(std::shared_ptr<ImagePickerSource> source, QObject* parent = nullptr);

    ImagePickerSource::SourceType sourceType() const { return m_sourceType; }
    void setSourceType(ImagePickerSource::SourceType source) { m_sourceType = source; }
    ImagePickerSource::CameraDevice cameraDevice() const { return m_cameraDevice; }
    void setCameraDevice(ImagePickerSource::CameraDevice device) { m_cameraDevice = device; }
    // Tells the delegate later which parent the picture is for.
    const std::optional<QString>& accessibilityIdentifier() const { return m_accessibilityIdentifier; }
    void setAccessibilityIdentifier(std::optional<QString> identifier);
    void setDelegate(ImagePickerControllerDelegate* delegate) { m_delegate = delegate; }

    void viewDidAppear() override;

protected:
    QWidget* loadView() override;

private:
    std::shared_ptr<ImagePickerSource> m_source;
    ImagePickerSource::SourceType m_sourceType = ImagePickerSource::SourceType::photoLibrary;
    ImagePickerSource::CameraDevice m_cameraDevice = ImagePickerSource::CameraDevice::rear;
    std::optional<QString> m_accessibilityIdentifier;
    ImagePickerControllerDelegate* m_delegate = nullptr;
    bool m_asked = false;
};
