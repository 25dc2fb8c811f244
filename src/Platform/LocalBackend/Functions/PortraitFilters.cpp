/*
 * Turns pictures into float planes and back, and offers the masks, colour statistics, blurs and
 * half-size steps that work on them in between. Planes::from splits an image into values of 0 to
 * 1; what is done to them may leave that range, and Planes::toImage clamps and rounds at the end.
 * A Plane holds no dimensions, so width and height travel beside it and pixel (x, y) sits at y *
 * width + x. Memory for planes passes through takeRecycled and keepForReuse, which share one list
 * per thread.
 */
#include "Platform/LocalBackend/Functions/PortraitFilters.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

using PortraitFilters::Plane;

// Smaller blocks come and go cheaply from the heap.
constexpr std::size_t recycledFrom = 64 * 1024;
// Bounds what an idle thread holds on to: 24 planes of 512 x 512 floats, at 1 MiB each, fill it.
constexpr std::size_t keptAtMost = 24 * 1024 * 1024;

// Owns the blocks waiting for reuse, each with its size in bytes; `bytes` must stay the sum of
// those sizes, as keepForReuse checks the limit against it.
struct RecycledBlocks {
    std::vector<std::pair<std::size_t, void*>> blocks;
    std::size_t bytes = 0;

    // Not copyable: two lists holding the same pointers would each free them.
    RecycledBlocks() = default;
    RecycledBlocks(const RecycledBlocks&) = delete;
    RecycledBlocks& operator=(const RecycledBlocks&) = delete;
    ~RecycledBlocks()
    {
        for (const auto& [size, memory] : blocks) {
            ::operator delete(memory);
        }
    }
};

RecycledBlocks& recycled()
{
    // One list per thread, so taking and keeping need no lock; a block released on another thread
    // than the one that took it joins the releasing thread's list.
    thread_local RecycledBlocks blocks;
    return blocks;
}

// The running mean of one row over a window of (2 radius + 1), shorter at the ends.
void boxRow(const float* input, float* output, int count, int radius)
{
    float sum = 0;
    int inWindow = 0;
    // Only the first `radius` values are summed here, as the main loop adds the value at index +
    // radius before it writes. With 5 values and radius 1, input[0] is summed here, input[1]
    // enters at index 0, and the first output is the mean of two.
    for (int index = 0; index < std::min(radius, count); ++index) {
        sum += input[index];
        ++inWindow;
    }
    for (int index = 0; index < count; ++index) {
        if (const int entering = index + radius; entering < count) {
            sum += input[entering];
            ++inWindow;
        }
        if (const int leaving = index - radius - 1; leaving >= 0) {
            sum -= input[leaving];
            --inWindow;
        }
        // The count follows what is really in the window, so the ends are true means and are not
        // darkened by missing neighbours.
        output[index] = sum / float(inWindow);
    }
}

} // namespace

namespace PortraitFilters {

void* takeRecycled(std::size_t bytes)
{
    if (bytes >= recycledFrom) {
        RecycledBlocks& kept = recycled();
        // Only an exact size matches, so the caller can later hand the block back with the size it
        // asked for and the bookkeeping stays right.
        const auto found = std::ranges::find(kept.blocks, bytes, &std::pair<std::size_t, void*>::first);
        if (found != kept.blocks.end()) {
            void* memory = found->second;
            // Leaving the list passes ownership to the caller; a block still listed could be given
            // out twice.
            kept.blocks.erase(found);
            kept.bytes -= bytes;
            return memory;
        }
    }
    return ::operator new(bytes);
}

// Takes ownership of the memory: it is listed for takeRecycled, or freed when it is small or would
// push the list over its limit. `bytes` must be the size it was taken with.
void keepForReuse(void* memory, std::size_t bytes)
{
    if (bytes >= recycledFrom) {
        RecycledBlocks& kept = recycled();
        if (kept.bytes + bytes <= keptAtMost) {
            kept.blocks.emplace_back(bytes, memory);
            kept.bytes += bytes;
            return;
        }
    }
    ::operator delete(memory);
}

Planes Planes::from(const QImage& picture)
{
    // This format is not premultiplied, so the colours read below are independent of alpha, and
    // each pixel is one QRgb.
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
    Planes planes;
    planes.width = pixels.width();
    planes.height = pixels.height();
    const size_t count = size_t(planes.width) * size_t(planes.height);
    planes.red.resize(count);
    planes.green.resize(count);
    planes.blue.resize(count);
    planes.alpha.resize(count);
    for (int y = 0; y < planes.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < planes.width; ++x) {
            const size_t index = size_t(y) * size_t(planes.width) + size_t(x);
            planes.red[index] = float(qRed(row[x])) / 255.f;
            planes.green[index] = float(qGreen(row[x])) / 255.f;
            planes.blue[index] = float(qBlue(row[x])) / 255.f;
            planes.alpha[index] = float(qAlpha(row[x])) / 255.f;
        }
    }
    return planes;
}

QImage Planes::toImage() const
{
    QImage picture(width, height, QImage::Format_ARGB32);
    // Rounds to the nearest step, so 0.5 becomes 128 and a byte that came through Planes::from
    // unchanged returns as itself.
    const auto byte = [](float value) { return int(std::lround(std::clamp(value, 0.f, 1.f) * 255.f)); };
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const size_t index = size_t(y) * size_t(width) + size_t(x);
            row[x] = qRgba(byte(red[index]), byte(green[index]), byte(blue[index]), byte(alpha[index]));
        }
    }
    return picture;
}

// Scales each pixel's offset by the radii, so the edge lies at length 1, and turns the distance
// from it into a smooth step. The radii and the feather are divisors and must be above 0.
Plane ellipseMask(int width, int height, QPointF centre, double radiusX, double radiusY, double feather)
{
    Plane mask(size_t(width) * size_t(height), 0.f);
    const double meanRadius = (radiusX + radiusY) / 2;
    // Past the edge by half the feather the mask is 0: only the ellipse's own box is computed.
    const double reach = feather / 2 / meanRadius + 1;
    // With radii 40 and 60 and a feather of 10 the mean radius is 50 and the reach 1.1, so 44
    // pixels are covered to each side. Clipping to the picture leaves an empty loop when the
    // ellipse lies wholly outside.
    const int left = std::max(0, int(std::floor(centre.x() - radiusX * reach)));
    const int right = std::min(width - 1, int(std::ceil(centre.x() + radiusX * reach)));
    const int top = std::max(0, int(std::floor(centre.y() - radiusY * reach)));
    const int bottom = std::min(height - 1, int(std::ceil(centre.y() + radiusY * reach)));
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const double dx = (x + 0.5 - centre.x()) / radiusX;
            const double dy = (y + 0.5 - centre.y()) / radiusY;
            // Distance outside the edge in pixels, measured along the mean radius.
            const double outside = (std::sqrt(dx * dx + dy * dy) - 1.0) * meanRadius;
            // Half on the edge itself, 1 from half the feather inside and 0 from half the feather
            // outside; the cubic below flattens both ends so no crease shows.
            const double t = std::clamp(0.5 - outside / feather, 0.0, 1.0);
            mask[size_t(y) * size_t(width) + size_t(x)] = float(t * t * (3 - 2 * t));
        }
    }
    return mask;
}

Plane pathMask(const QPainterPath& shape, QSize size, int feather)
{
    QImage mask(size, QImage::Format_Grayscale8);
    mask.fill(0);
    {
        // The painter's scope ends before the pixels are read, so the drawing is finished by then.
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(shape, Qt::white);
    }
    Plane values(size_t(mask.width()) * size_t(mask.height()));
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* row = mask.constScanLine(y);
        for (int x = 0; x < mask.width(); ++x) {
            values[size_t(y) * size_t(mask.width()) + size_t(x)] = row[x] / 255.f;
        }
    }
    // Two box passes weigh neighbours like a triangle, which gives a softer ramp than one. A
    // feather of 8 gives radius 4, and each pixel then spreads up to 8 pixels either way.
    const int radius = std::max(1, feather / 2);
    return boxFilter(boxFilter(values, mask.width(), mask.height(), radius), mask.width(), mask.height(), radius);
}

float brightnessOf(float red, float green, float blue)
{
    // The weights add up to 1, so a grey keeps its own value.
    return 0.3f * red + 0.59f * green + 0.11f * blue;
}

Plane brightnessOf(const Planes& picture)
{
    Plane brightness(picture.size());
    for (size_t index = 0; index < picture.size(); ++index) {
        brightness[index] = brightnessOf(picture.red[index], picture.green[index], picture.blue[index]);
    }
    return brightness;
}

std::array<float, 3> meanColour(const Planes& picture, const Plane& weights)
{
    double red = 0, green = 0, blue = 0, total = 0;
    for (size_t index = 0; index < picture.size(); ++index) {
        const double weight = weights[index] * picture.alpha[index];
        red += weight * picture.red[index];
        green += weight * picture.green[index];
        blue += weight * picture.blue[index];
        total += weight;
    }
    // Nothing weighted, or all of it transparent: black instead of a division by zero.
    if (total <= 0) {
        return {0, 0, 0};
    }
    return {float(red / total), float(green / total), float(blue / total)};
}

// Takes the spread as the root of the mean square less the squared mean: 0.2 and 0.6 equally
// weighted give mean 0.4 and spread 0.2. Unlike meanColour it ignores alpha, so transparent pixels
// must be left out through `weights`.
ColourStatistics statistics(const Planes& picture, const Plane& weights)
{
    ColourStatistics result{};
    const Plane* planes[3] = {&picture.red, &picture.green, &picture.blue};
    for (int channel = 0; channel < 3; ++channel) {
        double total = 0, sum = 0, squares = 0;
        for (size_t index = 0; index < picture.size(); ++index) {
            const double w = weights[index];
            const double value = (*planes[channel])[index];
            total += w;
            sum += w * value;
            squares += w * value * value;
        }
        const double mean = total > 0 ? sum / total : 0.5;
        result.mean[channel] = float(mean);
        // The floor keeps the spread at 0.001 or more, for flat or unweighted planes and for
        // rounding below zero, so matchColour can divide by it.
        result.spread[channel] = float(std::sqrt(std::max(1e-6, total > 0 ? squares / total - mean * mean : 0.0)));
    }
    return result;
}

void matchColour(Planes& picture, const ColourStatistics& from, const ColourStatistics& to)
{
    Plane* planes[3] = {&picture.red, &picture.green, &picture.blue};
    for (int channel = 0; channel < 3; ++channel) {
        // A flat picture is not stretched into noise, nor a busy one squashed flat.
        const float gain = std::clamp(to.spread[channel] / from.spread[channel], 0.5f, 2.0f);
        // A spread of 0.1 going to 0.3 is held to a gain of 2, so 0.6 around a mean of 0.5 moves
        // to 0.2 above the new mean. Results may leave 0 to 1, and alpha is untouched.
        for (float& value : *planes[channel]) {
            value = (value - from.mean[channel]) * gain + to.mean[channel];
        }
    }
}

// Averages along the rows, then averages those means down the columns. Every row's window at a
// given x has the same width, so this equals the mean of the whole square clipped to the picture,
// at a cost that does not grow with the radius.
Plane boxFilter(const Plane& values, int width, int height, int radius)
{
    Plane rows(values.size());
    for (int y = 0; y < height; ++y) {
        boxRow(values.data() + size_t(y) * size_t(width), rows.data() + size_t(y) * size_t(width), width, radius);
    }
    // Down the columns, all of them at once row by row, so memory is read in order.
    Plane result(values.size());
    // One running sum per column, moved down the picture with the same entering and leaving rows
    // as boxRow uses for values.
    Plane sums(size_t(width), 0.f);
    const auto row = [&](int y) { return rows.data() + size_t(y) * size_t(width); };
    int inWindow = 0;
    for (int y = 0; y < std::min(radius, height); ++y, ++inWindow) {
        for (int x = 0; x < width; ++x) {
            sums[size_t(x)] += row(y)[x];
        }
    }
    for (int y = 0; y < height; ++y) {
        if (const int entering = y + radius; entering < height) {
            const float* in = row(entering);
            for (int x = 0; x < width; ++x) {
                sums[size_t(x)] += in[x];
            }
            ++inWindow;
        }
        if (const int leaving = y - radius - 1; leaving >= 0) {
            const float* out = row(leaving);
            for (int x = 0; x < width; ++x) {
                sums[size_t(x)] -= out[x];
            }
            --inWindow;
        }
        float* target = result.data() + size_t(y) * size_t(width);
        const float scale = 1.f / float(inWindow);
        for (int x = 0; x < width; ++x) {
            target[x] = sums[size_t(x)] * scale;
        }
    }
    return result;
}

Plane halved(const Plane& values, int width, int height)
{
    const int halfWidth = (width + 1) / 2;
    const int halfHeight = (height + 1) / 2;
    Plane result(size_t(halfWidth) * size_t(halfHeight));
    for (int y = 0; y < halfHeight; ++y) {
        const float* top = values.data() + size_t(2 * y) * size_t(width);
        // An odd last row is paired with itself, as is an odd last column below: a width of 5
        // gives 3 columns, the last averaging column 4 twice.
        const float* bottom = values.data() + size_t(std::min(2 * y + 1, height - 1)) * size_t(width);
        float* out = result.data() + size_t(y) * size_t(halfWidth);
        for (int x = 0; x < halfWidth; ++x) {
            const int right = std::min(2 * x + 1, width - 1);
            out[x] = 0.25f * (top[2 * x] + top[right] + bottom[2 * x] + bottom[right]);
        }
    }
    return result;
}

// `width` and `height` must be the ones given to `halved`, as the half plane's row length is
// worked out from them again.
Plane doubled(const Plane& half, int width, int height)
{
    const int halfWidth = (width + 1) / 2;
    const int halfHeight = (height + 1) / 2;
    Plane result(size_t(width) * size_t(height));
    const auto source = [](int index, int count) {
        // Half pixel k covers 2k and 2k + 1, with its centre at 2k + 0.5. Index 3 thus lies at
        // 1.25, a quarter of the way from half pixel 1 to 2; index 0 would lie at -0.25 and is
        // held to the first.
        const float at = std::clamp((float(index) - 0.5f) / 2.f, 0.f, float(count - 1));
        const int low = std::min(int(at), count - 1);
        return std::pair{low, at - float(low)};
    };
    for (int y = 0; y < height; ++y) {
        const auto [y0, fy] = source(y, halfHeight);
        const float* row0 = half.data() + size_t(y0) * size_t(halfWidth);
        const float* row1 = half.data() + size_t(std::min(y0 + 1, halfHeight - 1)) * size_t(halfWidth);
        float* out = result.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            const auto [x0, fx] = source(x, halfWidth);
            // At the last column there is no next half pixel, so it is blended with itself.
            const int x1 = std::min(x0 + 1, halfWidth - 1);
            const float upper = row0[x0] + fx * (row0[x1] - row0[x0]);
            const float lower = row1[x0] + fx * (row1[x1] - row1[x0]);
            out[x] = upper + fy * (lower - upper);
        }
    }
    return result;
}

} // namespace PortraitFilters
