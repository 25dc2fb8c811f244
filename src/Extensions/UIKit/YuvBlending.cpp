#include "Extensions/UIKit/YuvBlending.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

// The row loops below are written for the compiler to vectorise: no branch, no aliasing, 16-bit products
// where they fit.
namespace YuvBlending {
namespace {

constexpr int fullWeight = 256;

// An output's offset (luma 16, chroma 128) times 256, as a premultiplied pixel carries it: in proportion
// to its alpha. Indexed by the alpha summed over up to four pixels (255 each when opaque).
using OffsetTable = std::array<int, 4 * 255 + 1>;
constexpr OffsetTable offsetsFor(int offset)
{
    OffsetTable offsets{};
    for (int alphaSum = 0; alphaSum < static_cast<int>(offsets.size()); ++alphaSum) {
        offsets[alphaSum] = (offset * 256 * alphaSum + 127) / 255;
    }
    return offsets;
}
constexpr OffsetTable lumaOffsets = offsetsFor(16);
constexpr OffsetTable chromaOffsets = offsetsFor(128);

// BT.601 at limited range in 8-bit fixed point: the coefficients of each output from red, green and blue,
// and its offsets.
struct Coefficients {
    int red;
    int green;
    int blue;
    const OffsetTable& offsets;
};
constexpr Coefficients luma{66, 129, 25, lumaOffsets};
constexpr Coefficients blueDifference{-38, -74, 112, chromaOffsets};
constexpr Coefficients redDifference{112, -94, -18, chromaOffsets};

// The sum over some pixels of one output, times 256, before rounding.
int weightedSum(const Coefficients& to, int red, int green, int blue, int alphaSum)
{
    return to.red * red + to.green * green + to.blue * blue + to.offsets[alphaSum];
}

// The picture's pixels as premultiplied 32-bit words: a 32-bit RGB picture is one already, its alpha 255.
QImage premultiplied(const QImage& picture)
{
    const QImage::Format format = picture.format();
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied
               ? picture
               : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

std::uint8_t clampedByte(int value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

void mixRow(std::uint8_t* __restrict out, const std::uint8_t* __restrict lower, const std::uint8_t* __restrict upper,
            int upperWeight, int count)
{
    const auto upperFactor = static_cast<std::uint16_t>(upperWeight);
    const auto lowerFactor = static_cast<std::uint16_t>(fullWeight - upperWeight);
    for (int x = 0; x < count; ++x) {
        // At most 255 x 256 + 128: the sum fits 16 bits.
        out[x] = static_cast<std::uint8_t>(
            static_cast<std::uint16_t>(lower[x] * lowerFactor + upper[x] * upperFactor + 128) >> 8);
    }
}

void compositeRow(std::uint8_t* __restrict out, const std::uint8_t* __restrict colours,
                  const std::uint8_t* __restrict alpha, int opacity, int count)
{
    for (int x = 0; x < count; ++x) {
        // Alpha 255 weighs the full 256, so an opaque pixel at full opacity replaces what is below.
        const int coverage = ((alpha[x] + (alpha[x] >> 7)) * opacity + 128) >> 8;
        const int value = (out[x] * (fullWeight - coverage) + colours[x] * opacity + 128) >> 8;
        out[x] = static_cast<std::uint8_t>(std::min(value, 255));
    }
}

// Fills the full-resolution plane of `planes` with what `valueOf` makes of each pixel of `pixels`.
template <class ValueOf> void fillFullPlane(Yuv420Buffer& planes, const QImage& pixels, ValueOf valueOf)
{
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        std::uint8_t* out = planes.row(0, y);
        for (int x = 0; x < pixels.width(); ++x) {
            out[x] = valueOf(source[x]);
        }
    }
}

// Fills the two chroma planes of `planes`: each sample is what `sample` makes of the 2 x 2 pixels it stands
// for (its blue and red difference), from the picture rows `rowOf` gives; a last odd row or column counts its
// edge twice.
template <class RowOf, class Sample> void fillChroma(Yuv420Buffer& planes, RowOf rowOf, Sample sample)
{
    const QSize size = planes.planeSize(0);
    const QSize chroma = planes.planeSize(1);
    for (int y = 0; y < chroma.height(); ++y) {
        const auto* top = rowOf(2 * y);
        const auto* bottom = rowOf(std::min(2 * y + 1, size.height() - 1));
        std::uint8_t* blueOut = planes.row(1, y);
        std::uint8_t* redOut = planes.row(2, y);
        for (int x = 0; x < chroma.width(); ++x) {
            const int left = 2 * x;
            const int right = std::min(left + 1, size.width() - 1);
            const auto [blue, red] = sample(top[left], top[right], bottom[left], bottom[right]);
            blueOut[x] = blue;
            redOut[x] = red;
        }
    }
}

} // namespace

Yuv420Buffer converted(const QImage& picture)
{
    const QImage pixels = premultiplied(picture);
    Yuv420Buffer planes(pixels.size());
    fillFullPlane(planes, pixels, [](QRgb pixel) {
        return clampedByte((weightedSum(luma, qRed(pixel), qGreen(pixel), qBlue(pixel), qAlpha(pixel)) + 128) >> 8);
    });
    fillChroma(
        planes, [&pixels](int y) { return reinterpret_cast<const QRgb*>(pixels.constScanLine(y)); },
        [](QRgb a, QRgb b, QRgb c, QRgb d) {
            const int red = qRed(a) + qRed(b) + qRed(c) + qRed(d);
            const int green = qGreen(a) + qGreen(b) + qGreen(c) + qGreen(d);
            const int blue = qBlue(a) + qBlue(b) + qBlue(c) + qBlue(d);
            const int alpha = qAlpha(a) + qAlpha(b) + qAlpha(c) + qAlpha(d);
            return std::array{clampedByte((weightedSum(blueDifference, red, green, blue, alpha) + 512) >> 10),
                              clampedByte((weightedSum(redDifference, red, green, blue, alpha) + 512) >> 10)};
        });
    return planes;
}

Yuv420Buffer alphaPlanes(const QImage& picture)
{
    const QImage pixels = premultiplied(picture);
    Yuv420Buffer planes(pixels.size());
    fillFullPlane(planes, pixels, [](QRgb pixel) { return static_cast<std::uint8_t>(qAlpha(pixel)); });
    fillChroma(
        planes, [&planes](int y) -> const std::uint8_t* { return planes.row(0, y); },
        [](int a, int b, int c, int d) {
            const auto mean = static_cast<std::uint8_t>((a + b + c + d + 2) >> 2);
            return std::array{mean, mean};
        });
    return planes;
}

int weightOf(double fraction)
{
    return static_cast<int>(std::clamp(std::lround(fraction * fullWeight), 0L, static_cast<long>(fullWeight)));
}

void mix(const Yuv420Frame& frame, const Yuv420Buffer& lower, const Yuv420Buffer& upper, int upperWeight)
{
    for (int plane = 0; plane < Yuv420Frame::planeCount; ++plane) {
        const QSize size = frame.planeSize(plane);
        for (int y = 0; y < size.height(); ++y) {
            mixRow(frame.row(plane, y), lower.row(plane, y), upper.row(plane, y), upperWeight, size.width());
        }
    }
}

void copy(const Yuv420Frame& frame, const Yuv420Buffer& picture)
{
    for (int plane = 0; plane < Yuv420Frame::planeCount; ++plane) {
        const QSize size = frame.planeSize(plane);
        for (int y = 0; y < size.height(); ++y) {
            std::memcpy(frame.row(plane, y), picture.row(plane, y), static_cast<std::size_t>(size.width()));
        }
    }
}

void composite(const Yuv420Frame& frame, const Yuv420Buffer& colours, const Yuv420Buffer& alpha, int opacity,
               QRect area)
{
    if (area.isEmpty()) {
        return;
    }
    for (int plane = 0; plane < Yuv420Frame::planeCount; ++plane) {
        const QSize size = frame.planeSize(plane);
        const int scale = plane == 0 ? 1 : 2;
        // On the chroma planes, every sample that covers a pixel of the area.
        const QRect samples =
            QRect(QPoint(area.left() / scale, area.top() / scale), QPoint(area.right() / scale, area.bottom() / scale))
                .intersected(QRect(QPoint(0, 0), size));
        for (int y = samples.top(); y <= samples.bottom(); ++y) {
            compositeRow(frame.row(plane, y) + samples.left(), colours.row(plane, y) + samples.left(),
                         alpha.row(plane, y) + samples.left(), opacity, samples.width());
        }
    }
}

} // namespace YuvBlending
