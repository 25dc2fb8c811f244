#pragma once

#include "Platform/Foundation/Dispatch.h"
#include "UIComponents/Framework/PhotoLibraryPicker.h"

#include <map>

// Picks the item a test set (none: the user cancels) and serves the bytes a test gave for each file, on a
// later turn of the main queue as the desktop picker does; like it, it refuses bytes over the size limit.
class FakePhotoLibraryPicker final : public PhotoLibraryPicker {
public:
    void pickImage(QWidget*, Completion completion) override
    {
        ++pickCount;
        Dispatch::onMain([completion = std::move(completion), picked = picked] { completion(picked); });
    }

    void loadData(const PhotosPickerItem& item, DataCompletion completion) override
    {
        ++loadCount;
        const auto file = files.find(item.filePath);
        std::optional<QByteArray> data;
        if (file != files.end() && !file->second.isEmpty() && file->second.size() <= maxFileBytes) {
            data = file->second;
        }
        Dispatch::onMain([completion = std::move(completion), data = std::move(data)] { completion(data); });
    }

    std::optional<PhotosPickerItem> picked;
    std::map<QString, QByteArray> files;
    int pickCount = 0;
    int loadCount = 0;
};
