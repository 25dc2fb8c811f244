#pragma once

#include "Platform/Json/RawValues.h"

// The extension of a media file; the raw value carries the leading dot.
enum class FileExtension { gif, jpg, jpeg, png, mp4, mov };

template <> struct RawValues<FileExtension> {
    static constexpr std::array entries{std::pair{FileExtension::gif, ".gif"},   std::pair{FileExtension::jpg, ".jpg"},
                                        std::pair{FileExtension::jpeg, ".jpeg"}, std::pair{FileExtension::png, ".png"},
                                        std::pair{FileExtension::mp4, ".mp4"},   std::pair{FileExtension::mov, ".mov"}};
};
