#include "Platform/DlibFaceDetector.h"

#include <dlib/image_processing/frontal_face_detector.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <exception>
#include <future>
#include <optional>

namespace {

using Detector = dlib::frontal_face_detector;
using GrayPixels = dlib::array2d<unsigned char>;

// The detector's pyramid shrinks each level to 5/6 of the one above (pyramid_down<6>).
constexpr double pyramidLevelScale = 5.0 / 6.0;
constexpr double upsampling = 2.0;
// The scan of the upsampled copy is cut into bands of pyramid levels that run at once, each from a copy
// made at its first level's size: a level holds 25/36 of the work of the one above, so the first level
// alone, the second alone, the third and fourth, and all the rest take about as long as one another.
constexpr std::array<unsigned long, 4> bandFirstLevels{0, 1, 2, 4};

// The detector limited to `levelCount` levels of its pyramid; all of them when none.
Detector limitedTo(const Detector& detector, std::optional<unsigned long> levelCount)
{
    if (!levelCount) {
        return detector;
    }
    Detector::image_scanner_type scanner;
    scanner.copy_configuration(detector.get_scanner());
    scanner.set_max_pyramid_levels(*levelCount);
    std::vector<Detector::feature_vector_type> weights;
    for (unsigned long filter = 0; filter < detector.num_detectors(); ++filter) {
        weights.push_back(detector.get_w(filter));
    }
    return Detector(scanner, detector.get_overlap_tester(), weights);
}

QSize scaledSize(QSize size, double factor)
{
    return {std::max(1, static_cast<int>(std::lround(size.width() * factor))),
            std::max(1, static_cast<int>(std::lround(size.height() * factor)))};
}

GrayPixels grayPixels(const QImage& picture)
{
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    GrayPixels pixels(gray.height(), gray.width());
    for (int y = 0; y < gray.height(); ++y) {
        std::memcpy(&pixels[y][0], gray.constScanLine(y), static_cast<size_t>(gray.width()));
    }
    return pixels;
}

std::vector<dlib::rect_detection> detectIn(Detector& detector, const GrayPixels& pixels)
{
    std::vector<dlib::rect_detection> detections;
    detector(pixels, detections, DlibFaceDetector::scoreThreshold);
    return detections;
}

// Moves detections made on a copy of `from` pixels into the frame of a copy of `to` pixels.
void rescale(std::vector<dlib::rect_detection>& detections, QSize from, QSize to)
{
    const double horizontal = static_cast<double>(to.width()) / from.width();
    const double vertical = static_cast<double>(to.height()) / from.height();
    for (auto& detection : detections) {
        const dlib::rectangle& box = detection.rect;
        detection.rect = dlib::rectangle(std::lround(box.left() * horizontal), std::lround(box.top() * vertical),
                                         std::lround((box.right() + 1) * horizontal) - 1,
                                         std::lround((box.bottom() + 1) * vertical) - 1);
    }
}

// The strongest detection of each face: as the detector does within one scan, a detection overlapping a
// stronger one is the same face seen at a neighbouring scale.
std::vector<dlib::rect_detection> strongestPerFace(std::vector<dlib::rect_detection> detections,
                                                   const dlib::test_box_overlap& overlaps)
{
    std::ranges::sort(detections, std::ranges::greater{}, &dlib::rect_detection::detection_confidence);
    std::vector<dlib::rect_detection> kept;
    for (const auto& detection : detections) {
        const bool sameFace = std::ranges::any_of(
            kept, [&](const dlib::rect_detection& stronger) { return overlaps(detection.rect, stronger.rect); });
        if (!sameFace) {
            kept.push_back(detection);
        }
    }
    return kept;
}

FaceObservation observation(const dlib::rect_detection& detection, QSize frame)
{
    const dlib::rectangle& box = detection.rect;
    const double width = static_cast<double>(box.right() + 1 - box.left()) / frame.width();
    const double height = static_cast<double>(box.bottom() + 1 - box.top()) / frame.height();
    const double top = static_cast<double>(box.top()) / frame.height();
    return {.boundingBox = QRectF(static_cast<double>(box.left()) / frame.width(), 1.0 - top - height, width, height),
            .confidence = detection.detection_confidence};
}

} // namespace

// One detector for each band, since a scan keeps its picture inside the detector.
struct DlibFaceDetector::Detectors {
    Detectors()
    {
        const Detector whole = dlib::get_frontal_face_detector();
        for (std::size_t band = 0; band < bandFirstLevels.size(); ++band) {
            const bool last = band + 1 == bandFirstLevels.size();
            bands[band] = limitedTo(whole, last ? std::nullopt
                                                : std::optional(bandFirstLevels[band + 1] - bandFirstLevels[band]));
        }
    }
    std::array<Detector, bandFirstLevels.size()> bands;
};

DlibFaceDetector::DlibFaceDetector() = default;
DlibFaceDetector::~DlibFaceDetector() = default;

void DlibFaceDetector::prepare()
{
    std::lock_guard lock(m_mutex);
    if (!m_detectors) {
        m_detectors = std::make_unique<Detectors>();
    }
}

std::optional<int> DlibFaceDetector::sufficientLongestSide() const
{
    return static_cast<int>(scannedLongestSide * upsampling);
}

std::expected<std::vector<FaceObservation>, AnyError> DlibFaceDetector::detectFaces(const QImage& bitmap)
{
    if (bitmap.isNull()) {
        return std::vector<FaceObservation>{};
    }
    try {
        prepare();
        std::lock_guard lock(m_mutex);
        const double bounding =
            std::min(1.0, static_cast<double>(scannedLongestSide) / std::max(bitmap.width(), bitmap.height()));
        // One resampling from the picture straight to the upsampled size: a large photo is shrunk in one
        // smooth step instead of being shrunk and then enlarged again.
        const QImage upsampled = bitmap.scaled(scaledSize(bitmap.size(), bounding * upsampling), Qt::IgnoreAspectRatio,
                                               Qt::SmoothTransformation);
        const auto scanBand = [&](std::size_t band) {
            const QSize size = scaledSize(upsampled.size(), std::pow(pyramidLevelScale, bandFirstLevels[band]));
            std::vector<dlib::rect_detection> found = detectIn(
                m_detectors->bands[band],
                grayPixels(band == 0 ? upsampled
                                     : upsampled.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
            rescale(found, size, upsampled.size());
            return found;
        };
        std::vector<std::future<std::vector<dlib::rect_detection>>> otherBands;
        for (std::size_t band = 1; band < bandFirstLevels.size(); ++band) {
            otherBands.push_back(std::async(std::launch::async, scanBand, band));
        }
        std::vector<dlib::rect_detection> detections = scanBand(0);
        for (auto& band : otherBands) {
            std::ranges::move(band.get(), std::back_inserter(detections));
        }

        std::vector<FaceObservation> faces;
        for (const auto& detection :
             strongestPerFace(std::move(detections), m_detectors->bands.back().get_overlap_tester())) {
            faces.push_back(observation(detection, upsampled.size()));
        }
        return faces;
    } catch (const std::exception& error) {
        return std::unexpected(AnyError(QStringLiteral("corvel.FaceDetector"), 1, QString::fromUtf8(error.what())));
    }
}
