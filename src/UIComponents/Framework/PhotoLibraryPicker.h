#pragma once

#include "Models/ThemePhotoItem.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

// The photo library's picker, images only. The completion gets the picked item, or none when the user
// cancelled; it runs on the main queue.
class PhotoLibraryPicker {
public:
    using Completion = std::function<void(std::optional<PhotosPickerItem>)>;

    virtual ~PhotoLibraryPicker() = default;
    virtual void pickImage(QWidget* over, Completion completion) = 0;
    // The picked item's bytes; none when they cannot be read.
    virtual std::optional<QByteArray> loadData(const PhotosPickerItem& item) = 0;

    // A file dialog on the user's Pictures folder.
    static std::shared_ptr<PhotoLibraryPicker> desktop();
};
