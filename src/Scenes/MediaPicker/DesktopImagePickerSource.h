#pragma once

#include "Platform/Media/StillCamera.h"
#include "Scenes/MediaPicker/ImagePickerSource.h"

#include <memory>

// The desktop's picker: the photo library is a file dialog on the user's Pictures folder, the camera takes
// one still picture.
class DesktopImagePickerSource final : public ImagePickerSource {
public:
    explicit DesktopImagePickerSource(std::shared_ptr<StillCamera> camera);
    // Over the computer's camera.
    static std::shared_ptr<ImagePickerSource> shared();

    bool isSourceTypeAvailable(SourceType source) const override;
    void pick(SourceType source, CameraDevice camera, QWidget* parent, Completion completion) override;

private:
    std::shared_ptr<StillCamera> m_camera;
};
