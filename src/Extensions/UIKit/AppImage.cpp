/*
 * Loads an image case from the symbol or the asset catalogue, then turns it into a template where
 * needed.
 */
#include "Extensions/UIKit/AppImage.h"

namespace AppImages {

bool isSystemSymbol(AppImage image)
{
    return image == AppImage::xmark || image == AppImage::person;
}

bool isTemplate(AppImage image)
{
    // Both system symbols are listed here too, so they always load as templates.
    switch (image) {
    case AppImage::xmark:
    case AppImage::checkmark:
    case AppImage::person:
    case AppImage::plus:
    case AppImage::hearts:
        return true;
    default:
        return false;
    }
}

AssetImage uiImage(AppImage image)
{
    const QString name = rawValue(image);
    const AssetImage loaded = isSystemSymbol(image) ? AssetCatalog::systemSymbol(name) : AssetCatalog::named(name);
    return isTemplate(image) ? AssetCatalog::templateImage(loaded) : loaded;
}

} // namespace AppImages
