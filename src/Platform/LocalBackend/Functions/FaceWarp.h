#pragma once

#include <QImage>
#include <QPointF>
#include <QSize>

#include <array>
#include <vector>

// Moving a picture's points to other places: a triangle mesh over the points, each triangle mapped by its
// own affine transform, so the picture bends smoothly with the points and stays whole in between.
namespace FaceWarp {

using Triangle = std::array<int, 3>;

// The Delaunay triangulation of `points` (indices into it); points on top of one another are left out.
std::vector<Triangle> delaunay(const std::vector<QPointF>& points);

// A `size` picture in which each `to` triangle shows the `source` pixels of the same triangle of `from`,
// sampled bilinearly (edge pixels repeat outside the source). Pixels no triangle covers are transparent.
// `source` is read as ARGB32 premultiplied; so is the answer.
QImage warp(const QImage& source, const std::vector<QPointF>& from, const std::vector<QPointF>& to,
            const std::vector<Triangle>& triangles, QSize size);

} // namespace FaceWarp
