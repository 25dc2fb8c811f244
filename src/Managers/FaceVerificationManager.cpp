#include "Managers/FaceVerificationManager.h"

#include "Platform/Foundation/Image.h"
#include "Platform/PlatformSet.h"

#include <algorithm>
#include <cmath>

namespace {
// Room around the face on each side, in face heights.
constexpr double marginInFaceHeights = 0.4;
// The crop's top edge lies this many margins above the face's top edge: half a face height.
constexpr double marginsAboveFace = 1.25;
} // namespace

FaceVerificationManager::FaceVerificationManager()
    : FaceVerificationManager(PlatformSet::current().faceDetector)
{
}

FaceVerificationManager::FaceVerificationManager(std::shared_ptr<FaceDetector> faceDetector)
    : m_faceDetector(std::move(faceDetector))
{
}

void FaceVerificationManager::verifyFace(const QByteArray& imageData, const Completion& completion) const
{
    completion(croppedFace(imageData));
}

std::expected<QByteArray, AnyError> FaceVerificationManager::croppedFace(const QByteArray& imageData) const
{
    // A photo larger than the detector can use is decoded reduced for the detection, and only the pixels of
    // the portrait are decoded at full size: most of a 12-megapixel photo is never decoded at all.
    const QSize declaredSize = Image::declaredSize(imageData);
    const std::optional<int> sufficientSide = m_faceDetector->sufficientLongestSide();
    const bool reduced = declaredSize.isValid() && sufficientSide &&
                         std::max(declaredSize.width(), declaredSize.height()) > *sufficientSide;
    const Image image =
        reduced ? Image::decodePart(imageData, {},
                                    declaredSize.scaled(*sufficientSide, *sufficientSide, Qt::KeepAspectRatio))
                : Image::decode(imageData);
    if (image.isNull()) {
        return std::unexpected(FaceVerificationError::imageNotFound);
    }
    const QImage& bitmap = image.bitmap();
    const auto faces = m_faceDetector->detectFaces(bitmap);
    if (!faces) {
        return std::unexpected(faces.error());
    }
    if (faces->empty()) {
        return std::unexpected(FaceVerificationError::noFace);
    }
    if (faces->size() > 1) {
        return std::unexpected(FaceVerificationError::multipleFaces);
    }
    const QSize fullSize = reduced ? declaredSize : bitmap.size();
    const QRect cut = pixelsToCut(cropRectangle(faces->front().boundingBox, fullSize), fullSize);
    if (cut.isEmpty()) {
        return std::unexpected(FaceVerificationError::dataConversionFailed);
    }
    const QImage portraitPixels = reduced ? Image::decodePart(imageData, cut, {}).bitmap() : bitmap.copy(cut);
    if (portraitPixels.size() != cut.size()) {
        return std::unexpected(FaceVerificationError::dataConversionFailed);
    }
    QByteArray portrait = Image(portraitPixels).jpegData(croppedImageQuality);
    if (portrait.isEmpty()) {
        return std::unexpected(FaceVerificationError::dataConversionFailed);
    }
    return portrait;
}

QRectF FaceVerificationManager::cropRectangle(const QRectF& faceBox, QSize bitmapSize)
{
    const double width = bitmapSize.width();
    const double height = bitmapSize.height();
    const double faceHeight = faceBox.height() * height;
    const double margin = marginInFaceHeights * faceHeight;
    return {faceBox.x() * width - margin, (1.0 - faceBox.y()) * height - faceHeight - marginsAboveFace * margin,
            faceBox.width() * width + 2.0 * margin, faceHeight + 2.0 * margin};
}

QRect FaceVerificationManager::pixelsToCut(const QRectF& cropRectangle, QSize bitmapSize)
{
    // Clipped while still in floating point, so a wild rectangle cannot overflow an int; a NaN edge fails
    // the comparisons below and gives an empty cut.
    const auto within = [](double edge, int size) { return std::clamp(edge, 0.0, static_cast<double>(size)); };
    const double left = within(std::floor(cropRectangle.left()), bitmapSize.width());
    const double top = within(std::floor(cropRectangle.top()), bitmapSize.height());
    const double right = within(std::ceil(cropRectangle.right()), bitmapSize.width());
    const double bottom = within(std::ceil(cropRectangle.bottom()), bitmapSize.height());
    if (!(right > left && bottom > top)) {
        return {};
    }
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
}
