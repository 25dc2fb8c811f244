#pragma once

#include "Platform/Foundation/Image.h"

#include <functional>
#include <optional>

class QWidget;

// Where the image picker gets its picture: the photo library or the camera.
class ImagePickerSource {
public:
    enum class SourceType { photoLibrary, camera };
    enum class CameraDevice { front, rear };

    // The picker's answer: the picture as taken or picked; a null picture when what was picked is no
    // picture. None when the user cancelled.
    struct Pick {
        Image originalImage;
    };
    using Completion = std::function<void(std::optional<Pick>)>;

    virtual ~ImagePickerSource() = default;
    virtual bool isSourceTypeAvailable(SourceType source) const = 0;
    // Lets the user pick or take one picture over `parent`; the completion runs once, on the main queue.
    virtual void pick(SourceType source, CameraDevice camera, QWidget* parent, Completion completion) = 0;
};
