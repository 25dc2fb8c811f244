/*
 * Maps each input option to the asset picture that represents it.
 */
#include "Models/InputOption.h"

#include "Extensions/UIKit/AppImage.h"

namespace InputOptions {

AssetImage icon(InputOption option)
{
    switch (option) {
    case InputOption::cameraGallery:
        return AppImages::uiImage(AppImage::plus);
    case InputOption::character:
        return AppImages::uiImage(AppImage::picturesIllustration);
    case InputOption::celebrity:
        return AppImages::uiImage(AppImage::celebsIllustration);
    }
    // Reached only by a value outside the enumerators; without a default case, compilers can warn
    // about an unhandled new option.
    return {};
}

} // namespace InputOptions
