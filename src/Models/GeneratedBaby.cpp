/*
 * Maps a variant to the media slot that holds it, with one switch serving both overloads.
 */
#include "Models/GeneratedBaby.h"

std::optional<BabyMediaPaths>& GeneratedBaby::media(Gender variant)
{
    // Casting const away is sound because this overload runs only on a non-const object.
    return const_cast<std::optional<BabyMediaPaths>&>(std::as_const(*this).media(variant));
}

const std::optional<BabyMediaPaths>& GeneratedBaby::media(Gender variant) const
{
    switch (variant) {
    case Gender::boy:
        return boy;
    case Gender::girl:
        return girl;
    case Gender::boyandfamily:
        return boyandfamily;
    case Gender::girlandfamily:
        return girlandfamily;
    }
    return boy;
}
