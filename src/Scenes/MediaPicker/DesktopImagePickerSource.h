#pragma once

#include "Platform/Camera/Camera.h"
#include "Scenes/MediaPicker/ImagePickerSource.h"
#include "UIComponents/Framework/PhotoLibraryPicker.h"

#include <memory>

// The desktop's picker: the photo library through the photo-library picker; the camera through the camera
// view, with its preview, shutter and cancel, over the picker's screen.
class DesktopImagePickerSource final : public ImagePickerSource {
public:
    DesktopImagePickerSource(std::shared_ptr<Camera> camera, std::shared_ptr<PhotoLibraryPicker> photoLibrary);
    // Over the installed platform set's camera and the desktop's photo library.
    static std::shared_ptr<ImagePickerSource> shared();

    // The camera is available only when the device has one.
    bool isSourceTypeAvailable(SourceType source) const override;
    void pick(SourceType source, CameraDevice camera, QWidget* parent, Completion completion) override;

private:
    void takePhoto(CameraDevice camera, QWidget* parent, Completion completion);
    void pickFromLibrary(QWidget* parent, Completion completion);

    std::shared_ptr<Camera> m_camera;
    std::shared_ptr<PhotoLibraryPicker> m_photoLibrary;
};
