#pragma once

#include "Platform/Foundation/Image.h"

#include <QImage>
#include <QRectF>

#include <optional>
#include <vector>

// Draws the frames of a video in which pictures cross-fade into one another in order, each stretched over
// the whole frame as its bitmap is stored (no orientation applied, no aspect ratio kept), with an optional
// watermark in the upper right corner.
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

    // Stretches every picture and places the watermark once, so a frame only blends ready bitmaps.
    MorphingFrameRenderer(const std::vector<Image>& images, const std::optional<Image>& watermark, QSize frameSize);

    // Draws the frame at `progress` into `frame` (Format_RGB32 of the frame size).
    void render(double progress, QImage& frame) const;

    // Where the watermark goes, in top-left-origin frame coordinates; empty without a watermark.
    QRectF watermarkRect() const { return m_watermarkRect; }

private:
    int m_pictureCount = 0;
    std::vector<QImage> m_stretchedPictures;
    QRectF m_watermarkRect;
    // The watermark at its alpha on a transparent frame-sized layer, and the part of it that is not blank.
    QImage m_watermarkLayer;
    QRect m_watermarkBounds;
};
