#pragma once

#include "Platform/Foundation/Image.h"

#include <QByteArray>

#include <optional>

// Preparing pictures for upload and face detection. Each runs on the calling thread and keeps no state.
namespace UIImage {

// JPEG data under `targetKilobytes` (1 KB = 1000 bytes), lowering the quality from 1.0 in steps of 0.05 down
// to 0.05; the quality-0.05 encoding when none is small enough; none when the picture cannot be encoded.
std::optional<QByteArray> compressed(const Image& image, int targetKilobytes);

// The picture itself when its larger side fits `maxSidePoints`; else an opaque copy whose larger side is
// the limit and whose other side is scaled in proportion and rounded up to a whole point.
Image resizeIfNeeded(const Image& image, double maxSidePoints);

// The picture redrawn upright at one pixel per point; the picture itself when it is already up or cannot
// be redrawn. Mirrored orientations other than up-mirrored are drawn like their unmirrored counterparts.
Image fixedOrientation(const Image& image);

} // namespace UIImage
