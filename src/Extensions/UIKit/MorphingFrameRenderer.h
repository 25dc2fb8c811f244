#pragma once

#include "Platform/Foundation/Image.h"
#include "Platform/Video/Yuv420Frame.h"

#include <QRectF>

#include <optional>
#include <vector>

// Draws the frames of a video in which pictures cross-fade into one another in order, each stretched over
// the whole frame as its bitmap is stored (no orientation applied, no aspect ratio kept), with an optional
// watermark in the upper right corner.
//
// A frame is the picture a painter would draw (the lower picture at full alpha, the upper one over it at
// the blend's alpha, the watermark over both), made in the encoder's own colour space: the pictures and the
// watermark are stretched and converted to yuv420p once, and each frame blends their planes. A frame then
// costs a few plane blends instead of a painter's pass and a colour conversion.
class MorphingFrameRenderer {
public:
    static constexpr double watermarkAlpha = 0.8;
    static constexpr double watermarkWidthRatio = 0.3;
    static constexpr double watermarkMarginPixels = 20;

    // Which pictures a frame shows: `lower` at full alpha with `upper` over it at `alpha`, or `lower`
    // alone when there is no upper picture.
    struct Blend {
        int lower = 0;
        std::optional<int> upper;
        double alpha = 0;
    };
    // The blend at progress p (0 <= p < 1) through `pictureCount` pictures: the progress is cut into
    // pictureCount - 1 segments, and segment k fades picture k + 1 in over picture k. The last picture is
    // alone only at p >= 1; a single picture is alone on every frame.
    static Blend blendAt(double progress, int pictureCount);

    // Where the watermark goes in a frame of `frameSize`, in top-left-origin coordinates: its right edge 20
    // pixels from the frame's right edge, its top edge 20 pixels below the frame's top edge.
    static QRectF watermarkRect(QSizeF watermarkSize, QSize frameSize);

    // Stretches and converts every picture and the watermark once, so a frame only blends ready planes.
    MorphingFrameRenderer(const std::vector<Image>& images, const std::optional<Image>& watermark, QSize frameSize);

    // Draws the frame at `progress` into `frame` (of the frame size), covering whatever it held.
    void render(double progress, const Yuv420Frame& frame) const;

private:
    // A picture stretched over the frame: its colours over black, as it shows when nothing is below it,
    // and, when it is not opaque everywhere, its premultiplied colours and alpha, to lay it over another.
    struct Picture {
        Yuv420Buffer overBlack{};
        std::optional<Yuv420Buffer> colours{};
        std::optional<Yuv420Buffer> alpha{};
    };
    static Picture converted(const Image& picture, QSize frameSize);

    std::vector<Picture> m_pictures;
    Yuv420Buffer m_black;
    // The watermark at its alpha on a transparent frame-sized layer, and the part of it that is not blank.
    std::optional<Picture> m_watermark;
    QRect m_watermarkBounds;
};
