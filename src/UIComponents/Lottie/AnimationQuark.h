#pragma once

#include "Platform/Json/RawValues.h"

#include <QString>

// The vector animations the screens play.
enum class AnimationQuark { circleLoader };

template <> struct RawValues<AnimationQuark> {
    static constexpr std::array entries{std::pair{AnimationQuark::circleLoader, "circleLoader"}};
};

namespace AnimationQuarks {

// The animation file a case names, without its extension.
inline QString fileName(AnimationQuark quark)
{
    switch (quark) {
    case AnimationQuark::circleLoader:
        return QStringLiteral("circle_loader");
    }
    return {};
}

} // namespace AnimationQuarks
