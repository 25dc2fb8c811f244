#pragma once

#include <QString>

// Why a picture cannot serve as a parent's portrait.
enum class FaceVerificationError {
    // The bytes do not decode to a picture.
    imageNotFound,
    // The detection found no face.
    noFace,
    // The detection found more than one face, whatever their sizes.
    multipleFaces,
    // Exactly one face, but the crop or its JPEG encoding produced nothing.
    dataConversionFailed,
};

QString localizedDescription(FaceVerificationError error);
