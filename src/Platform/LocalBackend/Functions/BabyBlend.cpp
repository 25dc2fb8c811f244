#include "Platform/LocalBackend/Functions/BabyBlend.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

// The square is this many face heights wide, with the face's centre a little above its middle.
constexpr double portraitFaceHeights = 2.2;
constexpr double faceCentreHeight = 0.45;
constexpr int softenFactor = 6;
constexpr double softenOpacity = 0.55;

// The largest face's box in pixels of `picture` (origin top-left), if any.
std::optional<QRectF> largestFace(const QImage& picture, FaceDetector* detector)
{
    if (!detector) {
        return std::nullopt;
    }
    const auto faces = detector->detectFaces(picture);
    if (!faces || faces->empty()) {
        return std::nullopt;
    }
    const auto largest = std::ranges::max_element(
        *faces, {}, [](const FaceObservation& face) { return face.boundingBox.width() * face.boundingBox.height(); });
    const QRectF box = largest->boundingBox;
    // Observations are normalised with the origin bottom-left.
    return QRectF(box.x() * picture.width(), (1.0 - box.y() - box.height()) * picture.height(),
                  box.width() * picture.width(), box.height() * picture.height());
}

// A square of the picture that stays inside it: moved in from the edges, shrunk when larger than the
// picture (QImage::copy would fill the outside with black).
QRect insidePicture(QRectF square, QSize pictureSize)
{
    const double side = std::min({square.width(), double(pictureSize.width()), double(pictureSize.height())});
    const QPointF centre = square.center();
    const double left = std::clamp(centre.x() - side / 2, 0.0, pictureSize.width() - side);
    const double top = std::clamp(centre.y() - side / 2, 0.0, pictureSize.height() - side);
    return QRectF(left, top, side, side).toAlignedRect().intersected(QRect(QPoint(), pictureSize));
}

// A blur made by scaling down and back up, laid over the picture: skin reads smoother, as a child's does.
void soften(QImage& picture)
{
    const QImage small = picture.scaled(picture.size() / softenFactor, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage blurred = small.scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&picture);
    painter.setOpacity(softenOpacity);
    painter.drawImage(0, 0, blurred);
}

// Lighter and a little warmer, with a gentle tint and a soft light falling off towards the corners.
void childLike(QImage& picture, BabyBlend::Tint tint)
{
    QPainter painter(&picture);
    painter.fillRect(picture.rect(), QColor(255, 240, 228, 46));
    painter.fillRect(picture.rect(),
                     tint == BabyBlend::Tint::boy ? QColor(150, 190, 255, 22) : QColor(255, 160, 200, 22));
    QRadialGradient vignette(picture.rect().center(), picture.width() * 0.75);
    vignette.setColorAt(0.55, QColor(255, 255, 255, 0));
    vignette.setColorAt(1.0, QColor(255, 255, 255, 120));
    painter.fillRect(picture.rect(), vignette);
}

void drawFramed(QPainter& painter, const QImage& picture, const QRect& area, int border)
{
    QPainterPath rounded;
    rounded.addRoundedRect(area, border * 2, border * 2);
    painter.fillPath(rounded, Qt::white);
    QPainterPath inner;
    const QRect inside = area.adjusted(border, border, -border, -border);
    inner.addRoundedRect(inside, border, border);
    painter.save();
    painter.setClipPath(inner);
    painter.drawImage(inside, picture);
    painter.restore();
}

} // namespace

namespace BabyBlend {

QImage facePortrait(const QImage& picture, FaceDetector* detector, int side)
{
    const QImage upright = picture.convertToFormat(QImage::Format_RGB32);
    QRectF square;
    if (const auto face = largestFace(upright, detector)) {
        const double squareSide = face->height() * portraitFaceHeights;
        const QPointF centre = face->center();
        square =
            QRectF(centre.x() - squareSide / 2, centre.y() - squareSide * faceCentreHeight, squareSide, squareSide);
    } else {
        const double squareSide = std::min(upright.width(), upright.height());
        square =
            QRectF((upright.width() - squareSide) / 2, (upright.height() - squareSide) / 2, squareSide, squareSide);
    }
    return upright.copy(insidePicture(square, upright.size()))
        .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage baby(const QImage& firstParent, const QImage& secondParent, Tint tint, FaceDetector* detector)
{
    QImage blended = facePortrait(firstParent, detector, babySide);
    {
        QPainter painter(&blended);
        painter.setOpacity(0.5);
        painter.drawImage(0, 0, facePortrait(secondParent, detector, babySide));
    }
    soften(blended);
    childLike(blended, tint);
    return blended;
}

QImage family(const QImage& firstParent, const QImage& secondParent, const QImage& baby, FaceDetector* detector)
{
    QImage output(familyWidth, familyHeight, QImage::Format_RGB32);
    QLinearGradient background(0, 0, 0, familyHeight);
    background.setColorAt(0, QColor(255, 244, 236));
    background.setColorAt(1, QColor(236, 228, 250));
    QPainter painter(&output);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(output.rect(), background);

    constexpr int parentSide = 300;
    constexpr int babyAreaSide = 300;
    constexpr int border = 8;
    drawFramed(painter, facePortrait(firstParent, detector, parentSide), QRect(24, 36, parentSide, parentSide), border);
    drawFramed(painter, facePortrait(secondParent, detector, parentSide),
               QRect(familyWidth - 24 - parentSide, 36, parentSide, parentSide), border);
    drawFramed(
        painter, baby.scaled(babyAreaSide, babyAreaSide, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation),
        QRect((familyWidth - babyAreaSide) / 2, familyHeight - babyAreaSide - 24, babyAreaSide, babyAreaSide), border);
    return output;
}

} // namespace BabyBlend
