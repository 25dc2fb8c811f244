#pragma once

#include "Platform/Foundation/Dispatch.h"
#include "UIComponents/Framework/PhotoLibraryPicker.h"

#include <map>

// Picks the item a test set (none: the user cancels) and serves the bytes a test gave for each file.
class FakePhotoLibraryPicker final : public PhotoLibraryPicker {
public:
    void pickImage(QWidget*, Completion completion) override
    {
        ++pickCount;
        Dispatch::onMain([completion = std::move(completion), picked = picked] { completion(picked); });
    }

    std::optional<QByteArray> loadData(const PhotosPickerItem& item) override
    {
        ++loadCount;
        const auto data = files.find(item.filePath);
        return data == files.end() ? std::nullopt : std::optional(data->second);
    }

    std::optional<PhotosPickerItem> picked;
    std::map<QString, QByteArray> files;
    int pickCount = 0;
    int loadCount = 0;
};
