#include "Platform/Faces/DlibFaceDetector.h"
#include "Platform/Faces/DlibGrayPixels.h"

#include <dlib/image_processing/frontal_face_detector.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <exception>
#include <future>
#include <optional>

namespace {

using Detector = dlib::frontal_face_detector;
using Scanner = Detector::image_scanner_type;
using Candidates = std::vector<std::pair<double, dlib::rectangle>>;

// The detector's pyramid shrinks each level to 5/6 of the one above (pyramid_down<6>).
constexpr double pyramidLevelScale = 5.0 / 6.0;
constexpr double upsampling = 2.0;
// The scan of the upsampled copy is cut into bands of pyramid levels, each built from a copy made at its
// first level's size: a level holds 25/36 of the work of the one above, so the first level alone, the
// second alone, the third and fourth, and all the rest take about as long as one another.
constexpr std::array<unsigned long, 4> bandFirstLevels{0, 1, 2, 4};
constexpr std::size_t bandCount = bandFirstLevels.size();

QSize scaledSize(QSize size, double factor)
{
    return {std::max(1, static_cast<int>(std::lround(size.width() * factor))),
            std::max(1, static_cast<int>(std::lround(size.height() * factor)))};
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

// The strongest detection of each face: a detection overlapping a stronger one is the same face seen at a
// neighbouring scale or by another filter. Sorted as the detector sorts within one scan.
std::vector<dlib::rect_detection> strongestPerFace(std::vector<dlib::rect_detection> detections,
                                                   const dlib::test_box_overlap& overlaps)
{
    std::sort(detections.rbegin(), detections.rend());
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

// One band of one check. Its pyramid is built by the thread that owns the band; its filters are then run
// by whichever threads are free, each filter once.
struct BandScan {
    QSize size;
    std::atomic<bool> built = false;
    std::atomic<std::size_t> nextFilter = 0;
    // What each filter found, scoring at least its bias plus the threshold.
    std::vector<Candidates> found;
};

} // namespace

// The detector's filters (frontal, half profiles, tilted) ready to run, and one scanner for each band, since
// a scanner keeps the pyramid of the picture it was loaded with.
struct DlibFaceDetector::Model {
    // A filter's weights prepared for the scan, and the bias its scores are measured from.
    struct Filter {
        Scanner::fhog_filterbank bank;
        double bias = 0;
    };

    Model()
    {
        const Detector whole = dlib::get_frontal_face_detector();
        const Scanner& configuration = whole.get_scanner();
        for (unsigned long filter = 0; filter < whole.num_detectors(); ++filter) {
            const auto& weights = whole.get_w(filter);
            filters.push_back({.bank = configuration.build_fhog_filterbank(weights),
                               .bias = weights(configuration.get_num_dimensions())});
        }
        overlaps = whole.get_overlap_tester();
        for (std::size_t band = 0; band < bandCount; ++band) {
            scanners[band].copy_configuration(configuration);
            if (band + 1 < bandCount) {
                scanners[band].set_max_pyramid_levels(bandFirstLevels[band + 1] - bandFirstLevels[band]);
            }
        }
    }

    // Builds the band's pyramid from `upsampled`, then runs the filters still left of every band whose
    // pyramid is built, its own first. Once `stopped` is set, no further pyramid or filter is started.
    void scan(std::size_t ownBand, const QImage& upsampled, std::array<BandScan, bandCount>& bands,
              const std::atomic<bool>& stopped)
    {
        if (stopped.load()) {
            return;
        }
        BandScan& own = bands[ownBand];
        own.size = scaledSize(upsampled.size(), std::pow(pyramidLevelScale, bandFirstLevels[ownBand]));
        scanners[ownBand].load(grayPixels(
            ownBand == 0 ? upsampled : upsampled.scaled(own.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
        own.built.store(true, std::memory_order_release);
        for (std::size_t offset = 0; offset < bandCount; ++offset) {
            const std::size_t band = (ownBand + offset) % bandCount;
            if (!bands[band].built.load(std::memory_order_acquire)) {
                continue;
            }
            for (std::size_t filter;
                 !stopped.load() && (filter = bands[band].nextFilter.fetch_add(1)) < filters.size();) {
                scanners[band].detect(filters[filter].bank, bands[band].found[filter],
                                      filters[filter].bias + DlibFaceDetector::scoreThreshold);
            }
        }
    }

    // The band's faces, as the whole detector would report them from its scan: every filter's detections
    // with their scores above the filter's bias, the strongest of each face.
    std::vector<dlib::rect_detection> faces(const BandScan& band) const
    {
        std::vector<dlib::rect_detection> detections;
        for (std::size_t filter = 0; filter < filters.size(); ++filter) {
            for (const auto& [score, rect] : band.found[filter]) {
                detections.push_back(
                    {.detection_confidence = score - filters[filter].bias, .weight_index = filter, .rect = rect});
            }
        }
        return strongestPerFace(std::move(detections), overlaps);
    }

    std::vector<Filter> filters;
    dlib::test_box_overlap overlaps;
    std::array<Scanner, bandCount> scanners;
};

DlibFaceDetector::DlibFaceDetector() = default;
DlibFaceDetector::~DlibFaceDetector() = default;

void DlibFaceDetector::prepare()
{
    std::lock_guard lock(m_mutex);
    if (!m_model && !m_stopped.load()) {
        m_model = std::make_unique<Model>();
    }
}

void DlibFaceDetector::stop()
{
    m_stopped.store(true);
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
    const auto stoppedError = [] {
        return std::unexpected(AnyError(QStringLiteral("corvel.FaceDetector"), 2,
                                        QStringLiteral("The face check stopped: the app is closing.")));
    };
    if (m_stopped.load()) {
        return stoppedError();
    }
    try {
        prepare();
        std::lock_guard lock(m_mutex);
        // A stop before the model was built leaves none.
        if (!m_model) {
            return stoppedError();
        }
        const double bounding =
            std::min(1.0, static_cast<double>(scannedLongestSide) / std::max(bitmap.width(), bitmap.height()));
        // One resampling from the picture straight to the upsampled size: a large photo is shrunk in one
        // smooth step instead of being shrunk and then enlarged again.
        const QImage upsampled = bitmap.scaled(scaledSize(bitmap.size(), bounding * upsampling), Qt::IgnoreAspectRatio,
                                               Qt::SmoothTransformation);
        // The bands' pyramids differ in cost more than their filters do: a thread whose pyramid is built
        // early runs filters of the others, so the threads end about together.
        std::array<BandScan, bandCount> bands;
        for (BandScan& band : bands) {
            band.found.resize(m_model->filters.size());
        }
        std::vector<std::future<void>> otherBands;
        for (std::size_t band = 1; band < bandCount; ++band) {
            otherBands.push_back(
                std::async(std::launch::async, [&, band] { m_model->scan(band, upsampled, bands, m_stopped); }));
        }
        m_model->scan(0, upsampled, bands, m_stopped);
        for (auto& band : otherBands) {
            band.get();
        }
        if (m_stopped.load()) {
            return stoppedError();
        }

        // As within one band's scan, a face found in two bands is the stronger of the two.
        std::vector<dlib::rect_detection> detections;
        for (const BandScan& band : bands) {
            std::vector<dlib::rect_detection> found = m_model->faces(band);
            rescale(found, band.size, upsampled.size());
            std::ranges::move(found, std::back_inserter(detections));
        }
        std::vector<FaceObservation> faces;
        for (const auto& detection : strongestPerFace(std::move(detections), m_model->overlaps)) {
            faces.push_back(observation(detection, upsampled.size()));
        }
        return faces;
    } catch (const std::exception& error) {
        return std::unexpected(AnyError(QStringLiteral("corvel.FaceDetector"), 1, QString::fromUtf8(error.what())));
    }
}
