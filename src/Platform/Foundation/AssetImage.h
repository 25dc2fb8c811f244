#pragma once

#include "Platform/Foundation/Image.h"

#include <QColor>
#include <QString>

#include <optional>

// How a view draws an asset: as it is, or as a shape tinted with the view's colour.
enum class ImageRenderingMode { original, alwaysTemplate };

struct AssetImage {
    Image image;
    ImageRenderingMode renderingMode = ImageRenderingMode::original;

    bool isEmpty() const { return image.isNull(); }
};

// The application's image and colour assets, compiled in from Resources/Images and Resources/Colors.
namespace AssetCatalog {

inline constexpr double imageScale = 2.0;

// An application image ("<name>.svg" or "<name>.png"); an empty image when there is none. Each is
// rendered once: every call for the same name shares the same pixels.
AssetImage named(const QString& name);
// One of our drawings of the platform's symbol images; an empty image when there is none.
AssetImage systemSymbol(const QString& name);
// The same picture as a template: only its shape (alpha) is kept.
AssetImage templateImage(const AssetImage& image);
// A colour asset ("<name>.json" with 0-255 red, green, blue and 0-1 alpha); none when missing or malformed.
std::optional<QColor> color(const QString& name);

} // namespace AssetCatalog
