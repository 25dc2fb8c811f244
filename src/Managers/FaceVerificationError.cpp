/*
 * Maps each refusal reason to a fixed key and returns the localized text for it.
 */
#include "Managers/FaceVerificationError.h"

#include "Platform/Foundation/Localization.h"

QString localizedDescription(FaceVerificationError error)
{
    switch (error) {
    case FaceVerificationError::imageNotFound:
        return localized(QStringLiteral("faceVerification.error.imageNotFound"));
    case FaceVerificationError::noFace:
        return localized(QStringLiteral("faceVerification.error.noFace"));
    case FaceVerificationError::multipleFaces:
        return localized(QStringLiteral("faceVerification.error.multipleFaces"));
    case FaceVerificationError::dataConversionFailed:
        return localized(QStringLiteral("faceVerification.error.dataConversionFailed"));
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // about an enumerator that has no case.
    return {};
}
