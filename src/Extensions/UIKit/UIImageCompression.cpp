/*
 * Searches for a JPEG quality that brings a picture under a size limit by encoding it again and
 * again, each time a little lower. The full-quality encoding is made first: it settles whether any
 * search is needed and is kept as the answer if a later encoding fails.
 */
#include "Extensions/UIKit/UIImagePreparation.h"

#include "Platform/Foundation/TextFormat.h"
#include "Platform/Logging/LogLibrary.h"

#include <cmath>

namespace {

constexpr double fullQuality = 1.0;
constexpr double qualityStep = 0.05;
constexpr double lowestQuality = 0.05;
// The running quality drifts below the exact multiples of 0.05; the floor is found on the rounded value.
constexpr double qualityTolerance = 1e-9;

// Whole kilobytes, rounded down: 1999 bytes count as 1.
int kilobytes(const QByteArray& data)
{
    return static_cast<int>(data.size() / 1000);
}

double roundedToHundredths(double quality)
{
    return std::round(quality * 100.0) / 100.0;
}

std::optional<QByteArray> encoded(const Image& image, double quality)
{
    QByteArray data = image.jpegData(quality);
    return data.isEmpty() ? std::nullopt : std::optional<QByteArray>(std::move(data));
}

} // namespace

namespace UIImage {

std::optional<QByteArray> compressed(const Image& image, int targetKilobytes)
{
    const std::optional<QByteArray> fullQualityData = encoded(image, fullQuality);
    // A picture that cannot be encoded counts as 0 KB, so with a target of 0 or more the next test
    // returns the empty result.
    const int initialKilobytes = fullQualityData ? kilobytes(*fullQualityData) : 0;
    Log::debug(QStringLiteral("Let's compress image, initial KB size: %1, expected KB size: %2")
                   .arg(initialKilobytes)
                   .arg(targetKilobytes));

    if (targetKilobytes >= initialKilobytes) {
        Log::debug(
            QStringLiteral("Image doesn't need to be compressed, she's already lower than %1KB").arg(targetKilobytes));
        return fullQualityData;
    }

    double quality = fullQuality;
    do {
        const std::optional<QByteArray> data = encoded(image, quality);
        if (!data) {
            Log::error(QStringLiteral("Image cannot be converted as data"));
            break;
        }
        const double roundedQuality = roundedToHundredths(quality);
        // The size must be strictly below the target, unlike the first test, where an equal size
        // is enough. At quality 0.05 the data is accepted whatever its size, which ends the search
        // after at most 20 encodings. Only this test and the log use the rounded quality; the
        // encoder gets the running one.
        if (kilobytes(*data) < targetKilobytes || std::abs(roundedQuality - lowestQuality) < qualityTolerance) {
            Log::debug(QStringLiteral("Image has reached its final size, size in KB: %1").arg(kilobytes(*data)));
            return data;
        }
        Log::debug(QStringLiteral("Image can be more compressed, next compression factor: %1")
                       .arg(TextFormat::real(roundedQuality)));
        quality -= qualityStep;
    } while (quality > 0);

    // Reached when an encoding in the loop failed: data over the target is preferred to none.
    if (fullQualityData) {
        return fullQualityData;
    }
    Log::error(QStringLiteral("Image data cannot be unwrapped, return the defaut image as data"));
    return encoded(image, fullQuality);
}

} // namespace UIImage
