#pragma once

#include "Platform/Video/Yuv420Frame.h"

#include <QImage>
#include <QRect>

#include <cstdint>

// Pictures converted once into the encoder's colour space, and the blends that make a video's frames from
// them. Blending is linear, so blending the converted planes gives the conversion of the blended picture;
// weights are 8-bit fixed point (0-256).
namespace YuvBlending {

// The colours of `picture` (any format; a picture with an alpha channel with its colours premultiplied,
// so a transparent pixel adds nothing), each chroma sample from the 2 x 2 pixels it covers.
Yuv420Buffer converted(const QImage& picture);

// The alpha of `picture` (0-255) in the planes of a frame, so that each plane has its weights beside it:
// the first at the luma resolution, the other two, equal, at the chroma resolution.
Yuv420Buffer alphaPlanes(const QImage& picture);

// The weight of `fraction` (0-1) in the blends below.
int weightOf(double fraction);

// Every plane of `frame` is `lower` with `upper` over it at `upperWeight`: the cross-fade of two opaque
// pictures.
void mix(const Yuv420Frame& frame, const Yuv420Buffer& lower, const Yuv420Buffer& upper, int upperWeight);

// Copies `picture` into `frame`.
void copy(const Yuv420Frame& frame, const Yuv420Buffer& picture);

// Lays a translucent layer (premultiplied colours and their alpha planes) over `frame` at `opacity`, within
// `area` of the frame (whole pixels; on the chroma planes, every sample it touches).
void composite(const Yuv420Frame& frame, const Yuv420Buffer& colours, const Yuv420Buffer& alpha, int opacity,
               QRect area);

} // namespace YuvBlending
