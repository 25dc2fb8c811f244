#pragma once

#include "Platform/Foundation/AssetImage.h"
#include "Platform/Json/RawValues.h"

// The ways an input slot can be filled: the camera or the photo library, a previous picture of the user,
// or a picture from the celebrity catalogue.
enum class InputOption { cameraGallery, character, celebrity };

template <> struct RawValues<InputOption> {
    static constexpr std::array entries{
        std::pair{InputOption::cameraGallery, "cameraGallery"},
        std::pair{InputOption::character, "character"},
        std::pair{InputOption::celebrity, "celebrity"},
    };
};

namespace InputOptions {

// The picture that stands for the option: the "plus" shape tinted by its view for the camera and library,
// the previous-pictures and celebrities illustrations in their own colours.
AssetImage icon(InputOption option);

} // namespace InputOptions
