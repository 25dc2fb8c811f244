#pragma once

#include "Platform/LocalBackend/Functions/FacePrototype.h"

// A couple's face moved to a small child's age, the way face-perception research transforms faces by the
// difference between prototypes: both parents aligned and averaged, the couple's difference from the adult
// prototype (what makes this child theirs) taken in shape and in texture, without its part along the adults'
// sex axis (the request names no parent's sex), and added to the prototype of small boys or girls.
namespace AgeTransform {

struct ChildFace {
    // In the prototype frame.
    FaceShape shape;
    // The child prototype bent to `shape` with the couple's difference added, its alpha the prototype's.
    PortraitFilters::Planes picture;
    // How the couple's skin differs in colour from the prototype's, which the head beyond the face takes too.
    float skinShift[3];
};

ChildFace childOf(const FittedFace& first, const FittedFace& second, FacePrototype::Group children);

} // namespace AgeTransform
