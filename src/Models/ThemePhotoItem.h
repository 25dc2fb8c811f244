#pragma once

#include "Platform/Foundation/Image.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

// A picture picked in the photo library and not loaded yet; on the desktop, a local file.
struct PhotosPickerItem {
    QString filePath;

    friend bool operator==(const PhotosPickerItem&, const PhotosPickerItem&) = default;
};

// One picture chosen for a theme input: a picked library item, a picture held in memory, or the address
// of a picture the cloud service already holds.
struct ThemePhotoItem {
    std::optional<PhotosPickerItem> photosPickerItem{};
    std::optional<Image> uiImage{};
    std::optional<QString> remoteImageUrl{};

    static ThemePhotoItem remote(QString url) { return {.remoteImageUrl = std::move(url)}; }
    static ThemePhotoItem inMemory(Image image) { return {.uiImage = std::move(image)}; }

    // Pictures compare as the same picture object (a copy shares its pixels), not by their pixels.
    friend bool operator==(const ThemePhotoItem& left, const ThemePhotoItem& right);
};

// For each field in order: a presence marker, then the field's hash when present.
size_t qHash(const ThemePhotoItem& item, size_t seed = 0) noexcept;
