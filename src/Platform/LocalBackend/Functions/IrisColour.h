#pragma once

#include "Platform/LocalBackend/Functions/FacePrototype.h"

#include <array>
#include <optional>
#include <vector>

// The colour of a face's irises, measured on each parent's face in the prototype frame and given to the
// child's: its hue against the skin, so the light and the camera's balance of colour fall away.
namespace IrisColour {

// A parent's irises against the skin of `face`, the parent's face in the frame with its points `shape`,
// channel by channel: the iris's own colour, whatever the light and the camera's balance of colour, which
// tint the skin alike. Only if the photograph shows them: in colour, large enough, and open enough that
// what lies between the lids is no lashes' shade. A bright red or pink is no iris's colour but a flash's
// red eye or the lids' skin.
std::optional<std::array<float, 3>> againstSkin(const FittedFace& parent, bool grey,
                                                const PortraitFilters::Planes& face, const FaceShape& shape,
                                                const PortraitFilters::Plane& skin);

// The child's face `picture` of points `shape`, with the skin colour `childSkin`, given the parents'
// `irises` (as `againstSkin` measures them; none leaves the child's own): its irises take the hue of its skin
// as its parents' take that of theirs. `adultsSkin` is the adults' prototype's skin, and `skinShift` what the
// baby picture later adds over the whole face.
void giveTheChild(PortraitFilters::Planes& picture, const FaceShape& shape,
                  const std::vector<std::array<float, 3>>& irises, const std::array<float, 3>& childSkin,
                  const std::array<float, 3>& adultsSkin, const float (&skinShift)[3]);

} // namespace IrisColour
