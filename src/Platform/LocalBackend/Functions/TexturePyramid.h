#pragma once

#include "Platform/LocalBackend/Functions/PortraitFilters.h"

#include <span>
#include <vector>

// A plane split into bands of detail, finest first, down to a coarse remainder: the fine grain of skin and
// hair lives in the first bands, features in the middle ones, colour and shading in the coarse rest. Faces
// averaged band by band keep their grain, and a face's deviation from another can keep its features
// without its wrinkles.
namespace TexturePyramid {

using PortraitFilters::Plane;
using PortraitFilters::Planes;

struct Level {
    int width = 0;
    int height = 0;
    Plane values;
};

// `bands` band-pass levels, each the difference between a level and the next coarser one brought back up,
// then the coarse remainder: adding them back up (`recompose`) gives the plane again exactly.
std::vector<Level> decompose(const Plane& plane, int width, int height, int bands);
Plane recompose(const std::vector<Level>& levels);

// The plane with band `index` (finest first; the last entry is the remainder) scaled by `gains[index]`.
Plane withBandGains(const Plane& plane, int width, int height, std::span<const float> gains);

// The weighted mean of the pictures (all one size, `coverage` 0 to 1 a pixel), band by band, the finest bands'
// local strength raised to the mean strength of the pictures' own: a plain mean of faces that do not line up
// to the pixel cancels their grain and looks smoothed. Where a few pictures' colour lies far from what most
// of them show there (one child's strand of hair over the cheek, a misaligned outline), those pictures count
// for little or nothing, so no one photograph leaves a ghost. The answer's alpha is the share of the pictures
// that cover each pixel. `grainRaised` (0 to 1 a pixel) says how much of that raise each place takes: hair
// wants its strands back, while on skin the raise brings up the warp's seams and one photograph's strand
// across a cheek as much as any grain.
Planes averageKeepingGrain(const std::vector<Planes>& pictures, const std::vector<Plane>& coverage,
                           const Plane& grainRaised, int bands);

} // namespace TexturePyramid
