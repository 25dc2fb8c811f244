#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <array>
#include <cstddef>
#include <vector>

// Picture operations the local portraits are made with, on float planes so they can be chained without
// rounding at each step.
namespace PortraitFilters {

// A picture's planes are a megabyte each and most live for one step. Their memory is kept, per thread, for
// the next plane of the same size: handed back to the kernel, it would come again as fresh pages, each a
// page fault, which cost as much as the filtering itself.
void* takeRecycled(std::size_t bytes);
void keepForReuse(void* memory, std::size_t bytes);

template <typename T> struct RecyclingAllocator {
    using value_type = T;
    RecyclingAllocator() = default;
    template <typename U> RecyclingAllocator(const RecyclingAllocator<U>&) noexcept {}
    T* allocate(std::size_t count) { return static_cast<T*>(takeRecycled(count * sizeof(T))); }
    void deallocate(T* memory, std::size_t count) noexcept { keepForReuse(memory, count * sizeof(T)); }
    template <typename U> bool operator==(const RecyclingAllocator<U>&) const noexcept { return true; }
};

// One plane of values, row by row.
using Plane = std::vector<float, RecyclingAllocator<float>>;

// A picture as three colour planes and a weight plane (coverage or a mask), values 0 to 1.
struct Planes {
    int width = 0;
    int height = 0;
    Plane red, green, blue, alpha;

    static Planes from(const QImage& picture);
    QImage toImage() const;
    size_t size() const { return red.size(); }
};

// A soft elliptical mask (1 inside, 0 outside) whose edge fades over `feather` pixels.
Plane ellipseMask(int width, int height, QPointF centre, double radiusX, double radiusY, double feather);

// A mask of `shape` (1 inside, 0 outside) whose edge fades over about `feather` pixels.
Plane pathMask(const QPainterPath& shape, QSize size, int feather);

// A colour's brightness as the eye sees it, and each pixel's.
float brightnessOf(float red, float green, float blue);
Plane brightnessOf(const Planes& picture);

// The mean colour of the picture, each pixel weighted by `weights` and by its own alpha.
std::array<float, 3> meanColour(const Planes& picture, const Plane& weights);

// The mean of each colour plane and its spread, weighted by `weights`.
struct ColourStatistics {
    float mean[3];
    float spread[3];
};
ColourStatistics statistics(const Planes& picture, const Plane& weights);
// The picture moved to the target mean and spread, channel by channel.
void matchColour(Planes& picture, const ColourStatistics& from, const ColourStatistics& to);

// Each 2 x 2 block's mean, half the size; an odd last row or column is its own block.
Plane halved(const Plane& values, int width, int height);
// A half-size plane (from `halved`) brought back to `width` x `height` by bilinear interpolation between block
// centres.
Plane doubled(const Plane& half, int width, int height);

// The mean of `values` over a (2 radius + 1) square around each pixel.
Plane boxFilter(const Plane& values, int width, int height, int radius);

} // namespace PortraitFilters
