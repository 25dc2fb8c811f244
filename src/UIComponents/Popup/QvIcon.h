#pragma once

#include "Platform/Json/RawValues.h"

// The picture above a popup's title; the raw value names the image asset ("none" shows no picture).
enum class QvIcon { none, alert, success, faceGuidelines };

template <> struct RawValues<QvIcon> {
    static constexpr std::array entries{
        std::pair{QvIcon::none, "none"},
        std::pair{QvIcon::alert, "alert"},
        std::pair{QvIcon::success, "success"},
        std::pair{QvIcon::faceGuidelines, "face_guidelines"},
    };
};
