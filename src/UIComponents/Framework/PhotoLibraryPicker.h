#pragma once

#include "Models/ThemePhotoItem.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

// The photo library's picker, images only: it hands over only a file that decodes whole. The completion gets
// the picked item, or none when the user cancelled; it runs on the main queue.
class PhotoLibraryPicker {
public:
    using Completion = std::function<void(std::optional<PhotosPickerItem>)>;
    using DataCompletion = std::function<void(std::optional<QByteArray>)>;

    // The largest picked file that is read. The decoder allocates at most 256 MiB for a picture, and a raster
    // file holds its pixels and little more (a 48-megapixel PNG stored without compression is under 200 MB):
    // a bigger file is no picture it would take, so it is refused unread.
    static constexpr qint64 maxFileBytes = qint64(256) * 1024 * 1024;

    virtual ~PhotoLibraryPicker() = default;
    virtual void pickImage(QWidget* over, Completion completion) = 0;
    // Reads the picked item's bytes off the main thread and hands them to the completion on the main queue;
    // none when they cannot be read, are empty or the file is larger than maxFileBytes.
    virtual void loadData(const PhotosPickerItem& item, DataCompletion completion) = 0;

    // A file dialog on the user's Pictures folder.
    static std::shared_ptr<PhotoLibraryPicker> desktop();
    // The dialog's filters: every picture type the app decodes together first, then each type alone.
    static QStringList pictureFilters();
    // What loadData hands over, read on the calling thread.
    static std::optional<QByteArray> readFile(const QString& path);
};
