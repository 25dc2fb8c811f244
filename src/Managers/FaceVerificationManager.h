#pragma once

#include "Managers/FaceVerificationError.h"
#include "Platform/Faces/FaceDetector.h"
#include "Platform/Foundation/Error.h"

#include <QByteArray>
#include <QRect>
#include <QRectF>
#include <QSize>

#include <expected>
#include <functional>
#include <memory>

// Checks that a picture shows exactly one face and cuts a portrait around it, with room above the head
// and below the chin, as the generation needs its parent pictures.
class FaceVerificationManager {
public:
    // The portrait as JPEG bytes, or a FaceVerificationError, or the error of the detection itself.
    using Completion = std::function<void(std::expected<QByteArray, AnyError> croppedImageData)>;

    // JPEG quality of the returned portrait, from 0 to 1.
    static constexpr double croppedImageQuality = 0.5;

    // Uses the process's face detector.
    FaceVerificationManager();
    explicit FaceVerificationManager(std::shared_ptr<FaceDetector> faceDetector);

    // Runs the whole check on the calling thread: `completion` is called exactly once, before this returns.
    // The picture is analysed and cut as its bitmap is stored; its orientation flag is not applied, and the
    // portrait comes back upright-flagged.
    void verifyFace(const QByteArray& imageData, const Completion& completion) const;

    // The portrait around a face box (normalised, origin bottom-left, y up) in pixels of a bitmap of
    // `bitmapSize` (origin top-left, y down): 0.4 face heights left and right of the face, half a face
    // height above it and 0.3 below it, all derived from the face's height. Not clipped to the bitmap.
    static QRectF cropRectangle(const QRectF& faceBox, QSize bitmapSize);
    // The pixels a crop rectangle cuts: widened outward to whole pixels, then intersected with the bitmap;
    // empty when nothing of it lies inside.
    static QRect pixelsToCut(const QRectF& cropRectangle, QSize bitmapSize);

private:
    std::expected<QByteArray, AnyError> croppedFace(const QByteArray& imageData) const;

    std::shared_ptr<FaceDetector> m_faceDetector;
};
