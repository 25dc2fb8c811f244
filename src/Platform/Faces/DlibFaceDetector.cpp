#include "Platform/Faces/DlibFaceDetector.h"
#include "Platform/Faces/DlibGrayPixels.h"

#include <dlib/image_processing/frontal_face_detector.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <future>
#include <optional>
#include <random>
#include <vector>

#include <QPainter>
#include <QTransform>

namespace {

using Detector = dlib::frontal_face_detector;
using Scanner = Detector::image_scanner_type;
using Candidates = std::vector<std::pair<double, dlib::rectangle>>;

// The detector's pyramid shrinks each level to 5/6 of the one above (pyramid_down<6>).
constexpr double pyramidLevelScale = 5.0 / 6.0;
constexpr double upsampling = 2.0;

// One copy of the upsampled picture that is scanned, and the part of its pyramid scanned from it. The
// upright copy is cut into bands of pyramid levels, each built from a copy made at its first level's size:
// a level holds 25/36 of the work of the one above, so the first level alone, the second alone, the third
// and fourth, and all the rest take about as long as one another. The detector's filters find faces tilted
// up to about 35 degrees, so a second head tilted further, or lowered and so foreshortened, is looked for
// on second looks that undo the pose: the picture turned by 25 degrees either way and then stretched
// upward, which stands a head tilted 25 to 50 degrees upright, lowered or not, and the picture stretched
// further upward, for a head lowered but not tilted. They are scanned below the bounded size: a second
// person's head in a picture of two people is about 80 pixels there, and the filters still find it in a
// copy three quarters that size, which holds about half the pixels.
struct View {
    double turnDegrees = 0;
    // Applied after the turn, in pixels of the upsampled picture.
    double horizontalScale = 1;
    double verticalScale = 1;
    unsigned long firstLevel = 0;
    // 0: every level down to the smallest face.
    unsigned long levels = 0;
    // A second look only adds the faces the upright scan missed, so a face it finds keeps the upright box
    // its portrait and landmarks are measured from.
    bool secondLook = false;
    // The filters the view runs, one bit each. The second looks leave out the half profiles, their share of
    // the work spent where the missed heads are, and a turned look also the filter for heads tilted the way
    // it turns, which it turns further from upright.
    unsigned filters = 0;
};

constexpr double turnedDegrees = 25;
// Relative to the upsampled picture: three quarters of the bounded size.
constexpr double secondLookScale = 0.75 / upsampling;
constexpr double turnedStretch = 1.45;
// Stretching upward leaves a lowered head as narrow as it was: the stretched copy stays at four fifths, where
// a lowered head of 90 pixels is still found.
constexpr double secondLookLowScale = 0.8 / upsampling;
constexpr double lowStretch = 1.6;
// dlib's frontal detector holds its filters in the order frontal, looking left, looking right, frontal
// tilted left (the top of the head towards the picture's left), frontal tilted right.
constexpr unsigned frontalFilter = 1U << 0;
constexpr unsigned halfProfileFilters = 1U << 1 | 1U << 2;
constexpr unsigned tiltedLeftFilter = 1U << 3;
constexpr unsigned tiltedRightFilter = 1U << 4;
constexpr unsigned everyFilter = frontalFilter | halfProfileFilters | tiltedLeftFilter | tiltedRightFilter;
// The grey levels either way of the noise that fills a turned copy's corners.
constexpr int faintNoise = 6;
constexpr std::array<View, 7> views{{{.levels = 1, .filters = everyFilter},
                                     {.firstLevel = 1, .levels = 1, .filters = everyFilter},
                                     {.firstLevel = 2, .levels = 2, .filters = everyFilter},
                                     {.firstLevel = 4, .filters = everyFilter},
                                     // Clockwise, for heads tilted the other way.
                                     {.turnDegrees = turnedDegrees,
                                      .horizontalScale = secondLookScale,
                                      .verticalScale = secondLookScale * turnedStretch,
                                      .secondLook = true,
                                      .filters = frontalFilter | tiltedLeftFilter},
                                     {.turnDegrees = -turnedDegrees,
                                      .horizontalScale = secondLookScale,
                                      .verticalScale = secondLookScale * turnedStretch,
                                      .secondLook = true,
                                      .filters = frontalFilter | tiltedRightFilter},
                                     {.horizontalScale = secondLookLowScale,
                                      .verticalScale = secondLookLowScale * lowStretch,
                                      .secondLook = true,
                                      .filters = frontalFilter | tiltedLeftFilter | tiltedRightFilter}}};
constexpr std::size_t viewCount = views.size();

QSize scaledSize(QSize size, double horizontal, double vertical)
{
    return {std::max(1, static_cast<int>(std::lround(size.width() * horizontal))),
            std::max(1, static_cast<int>(std::lround(size.height() * vertical)))};
}

// The view's scale from the upsampled picture's pixels, its first level's included.
QSizeF viewScale(const View& view)
{
    const double level = std::pow(pyramidLevelScale, view.firstLevel);
    return {view.horizontalScale * level, view.verticalScale * level};
}

// From the upsampled picture's pixels to the view's: a plain rescaling for an upright view, else turned about
// the picture's centre and then scaled, onto a canvas that holds all of it.
QTransform viewTransform(const View& view, QSize upsampled, QSize& viewSize)
{
    const QSizeF scale = viewScale(view);
    if (view.turnDegrees == 0) {
        viewSize = scaledSize(upsampled, scale.width(), scale.height());
        return QTransform::fromScale(static_cast<double>(viewSize.width()) / upsampled.width(),
                                     static_cast<double>(viewSize.height()) / upsampled.height());
    }
    const QTransform turnAndScale = QTransform::fromTranslate(-upsampled.width() / 2.0, -upsampled.height() / 2.0) *
                                    QTransform().rotate(view.turnDegrees) *
                                    QTransform::fromScale(scale.width(), scale.height());
    const QRectF covered = turnAndScale.mapRect(QRectF(QPointF(0, 0), QSizeF(upsampled)));
    viewSize = {std::max(1, static_cast<int>(std::ceil(covered.width()))),
                std::max(1, static_cast<int>(std::ceil(covered.height())))};
    return turnAndScale * QTransform::fromTranslate(viewSize.width() / 2.0, viewSize.height() / 2.0);
}

// The view's grey pixels, drawn from `source`, the picture in grey at any size of it, for the upsampled
// picture of `upsampled` size. A turned
// copy's corners, outside the picture, are faint noise about the picture's mean grey: their edges draw no
// strong lines for a filter to take for part of a face, and the detector's features take several times
// longer over a perfectly flat area than over a textured one.
QImage viewPixels(const QImage& source, QSize upsampled, const View& view, const QTransform& transform, QSize size)
{
    if (view.turnDegrees == 0) {
        return size == source.size() ? source : source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const int mean = qGray(source.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixel(0, 0));
    // One row of noise, copied to every line from a start of its own: as rough as noise drawn afresh for
    // each pixel, for a small part of the cost.
    constexpr int rowStarts = 251;
    std::minstd_rand noise(1);
    std::uniform_int_distribution<int> offset(-faintNoise, faintNoise);
    std::vector<uchar> noiseRow(static_cast<std::size_t>(size.width() + rowStarts));
    for (uchar& value : noiseRow) {
        value = static_cast<uchar>(std::clamp(mean + offset(noise), 0, 255));
    }
    QImage pixels(size, QImage::Format_Grayscale8);
    for (int y = 0; y < size.height(); ++y) {
        std::memcpy(pixels.scanLine(y), noiseRow.data() + (y * 97) % rowStarts, static_cast<std::size_t>(size.width()));
    }
    QPainter painter(&pixels);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(QTransform::fromScale(static_cast<double>(upsampled.width()) / source.width(),
                                               static_cast<double>(upsampled.height()) / source.height()) *
                         transform);
    painter.drawImage(QPointF(0, 0), source);
    return pixels;
}

// Moves detections made on a view back into the frame of the upsampled picture: each box keeps its centre
// and, undone the view's scale, its size.
void mapBack(std::vector<dlib::rect_detection>& detections, const QTransform& transform, QSizeF scale)
{
    const QTransform back = transform.inverted();
    for (auto& detection : detections) {
        const dlib::rectangle& box = detection.rect;
        const QPointF centre =
            back.map(QPointF((box.left() + box.right() + 1) / 2.0, (box.top() + box.bottom() + 1) / 2.0));
        const double halfWidth = (box.right() + 1 - box.left()) / (2 * scale.width());
        const double halfHeight = (box.bottom() + 1 - box.top()) / (2 * scale.height());
        detection.rect =
            dlib::rectangle(std::lround(centre.x() - halfWidth), std::lround(centre.y() - halfHeight),
                            std::lround(centre.x() + halfWidth) - 1, std::lround(centre.y() + halfHeight) - 1);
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

// `found`, and the strongest of `more` for each face it lacks. A box mapped back from a turned or
// stretched view is placed less exactly, so one whose centre lies inside a found box, or that holds a found
// box's centre, is the same face too.
std::vector<dlib::rect_detection> withFacesMissing(std::vector<dlib::rect_detection> found,
                                                   std::vector<dlib::rect_detection> more,
                                                   const dlib::test_box_overlap& overlaps)
{
    const auto sameFace = [&](const dlib::rectangle& one, const dlib::rectangle& other) {
        return overlaps(one, other) || one.contains(dlib::center(other)) || other.contains(dlib::center(one));
    };
    std::sort(more.rbegin(), more.rend());
    for (const auto& detection : more) {
        if (std::ranges::none_of(found, [&](const auto& kept) { return sameFace(detection.rect, kept.rect); })) {
            found.push_back(detection);
        }
    }
    return found;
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

// One view of one check. Its pyramid is built by the thread that owns the view; its filters are then run
// by whichever threads are free, each filter once.
struct ViewScan {
    QTransform transform;
    QSize size;
    // The view's scale from the upsampled picture, after the turn.
    QSizeF scale;
    std::atomic<bool> built = false;
    std::atomic<std::size_t> nextFilter = 0;
    // What each filter found, scoring at least its bias plus the threshold.
    std::vector<Candidates> found;
};

// The views of one check, shared by its threads.
struct CheckScans {
    std::array<ViewScan, viewCount> views;
    // The upright filter runs still to finish: the thread that finishes the last one counts the upright faces.
    std::atomic<std::size_t> uprightFiltersLeft = 0;
    // Two faces or more on the upright bands alone make the answer "more than one", whatever the second looks
    // would add, so those not yet started are left and what they found is not used.
    std::atomic<bool> uprightFoundSeveral = false;
};

} // namespace

// The detector's filters (frontal, half profiles, tilted) ready to run, and one scanner for each view, since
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
        for (std::size_t view = 0; view < viewCount; ++view) {
            for (std::size_t filter = 0; filter < filters.size(); ++filter) {
                if ((views[view].filters & (1U << filter)) != 0) {
                    viewFilters[view].push_back(filter);
                }
            }
            if (!views[view].secondLook) {
                uprightFilterRuns += viewFilters[view].size();
            }
            scanners[view].copy_configuration(configuration);
            if (views[view].levels > 0) {
                scanners[view].set_max_pyramid_levels(views[view].levels);
            }
        }
    }

    // Builds the view's pyramid from `source`, the picture in grey at any size of it, for the upsampled
    // picture of `upsampled` size, then runs the filters still left of every view whose pyramid is built, its
    // own first. Once `stopped` is set, no further pyramid or filter is started, nor a second look's once the
    // upright bands found several faces.
    void scan(std::size_t ownView, const QImage& source, QSize upsampled, CheckScans& check,
              const std::atomic<bool>& stopped)
    {
        const auto secondLookLeft = [&](std::size_t view) {
            return views[view].secondLook && check.uprightFoundSeveral.load();
        };
        if (stopped.load() || secondLookLeft(ownView)) {
            return;
        }
        ViewScan& own = check.views[ownView];
        const View& ownLook = views[ownView];
        own.transform = viewTransform(ownLook, upsampled, own.size);
        own.scale = ownLook.turnDegrees == 0 ? QSizeF(own.transform.m11(), own.transform.m22()) : viewScale(ownLook);
        scanners[ownView].load(grayPixels(viewPixels(source, upsampled, ownLook, own.transform, own.size)));
        own.built.store(true, std::memory_order_release);
        for (std::size_t offset = 0; offset < viewCount; ++offset) {
            const std::size_t view = (ownView + offset) % viewCount;
            ViewScan& scan = check.views[view];
            if (!scan.built.load(std::memory_order_acquire)) {
                continue;
            }
            const std::vector<std::size_t>& left = viewFilters[view];
            for (std::size_t next;
                 !stopped.load() && !secondLookLeft(view) && (next = scan.nextFilter.fetch_add(1)) < left.size();) {
                const std::size_t filter = left[next];
                scanners[view].detect(filters[filter].bank, scan.found[filter],
                                      filters[filter].bias + DlibFaceDetector::scoreThreshold);
                if (!views[view].secondLook && check.uprightFiltersLeft.fetch_sub(1) == 1) {
                    check.uprightFoundSeveral.store(uprightFaces(check).size() > 1);
                }
            }
        }
    }

    // The faces of the upright bands: as within one view's scan, a face found on two of them is the stronger
    // of the two.
    std::vector<dlib::rect_detection> uprightFaces(const CheckScans& check) const
    {
        std::vector<dlib::rect_detection> upright;
        for (std::size_t view = 0; view < viewCount; ++view) {
            if (!views[view].secondLook) {
                std::ranges::move(faces(check.views[view]), std::back_inserter(upright));
            }
        }
        return strongestPerFace(std::move(upright), overlaps);
    }

    // The view's faces in the frame of the upsampled picture, as the whole detector would report them from
    // its scan: every filter's detections with their scores above the filter's bias, the strongest of each face.
    std::vector<dlib::rect_detection> faces(const ViewScan& scan) const
    {
        std::vector<dlib::rect_detection> detections;
        for (std::size_t filter = 0; filter < filters.size(); ++filter) {
            for (const auto& [score, rect] : scan.found[filter]) {
                detections.push_back(
                    {.detection_confidence = score - filters[filter].bias, .weight_index = filter, .rect = rect});
            }
        }
        mapBack(detections, scan.transform, scan.scale);
        return strongestPerFace(std::move(detections), overlaps);
    }

    std::vector<Filter> filters;
    // The filters each view runs.
    std::array<std::vector<std::size_t>, viewCount> viewFilters;
    std::size_t uprightFilterRuns = 0;
    dlib::test_box_overlap overlaps;
    std::array<Scanner, viewCount> scanners;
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
        // The picture in grey, which Qt scales several times faster than colour, turned grey at the smaller
        // of its two sizes. Each view is then drawn from it in one resampling: a large photo is shrunk in one
        // smooth step instead of being shrunk and then enlarged again, and each upright band is made by its
        // own thread, at its own size.
        const double factor = bounding * upsampling;
        const QSize upsampled = scaledSize(bitmap.size(), factor, factor);
        const auto smoothlyScaled = [](const QImage& picture, QSize size) {
            return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        };
        const QImage gray =
            (factor < 1 ? smoothlyScaled(bitmap, upsampled) : bitmap).convertToFormat(QImage::Format_Grayscale8);
        // The views' pyramids differ in cost more than their filters do: a thread whose pyramid is built
        // early runs filters of the others, so the threads end about together.
        CheckScans check;
        check.uprightFiltersLeft.store(m_model->uprightFilterRuns);
        for (ViewScan& scan : check.views) {
            scan.found.resize(m_model->filters.size());
        }
        std::vector<std::future<void>> otherViews;
        const auto startView = [&](std::size_t view, const QImage& source) {
            otherViews.push_back(std::async(std::launch::async, [&, view, picture = &source] {
                m_model->scan(view, *picture, upsampled, check, m_stopped);
            }));
        };
        for (std::size_t view = 1; view < viewCount; ++view) {
            if (!views[view].secondLook) {
                startView(view, gray);
            }
        }
        // The second looks are drawn from one copy at the bounded size, made while the upright bands build
        // their pyramids: shrunk by less than half, a copy is drawn smoothly without losing detail.
        const QImage secondLookSource = smoothlyScaled(gray, scaledSize(upsampled, 1 / upsampling, 1 / upsampling));
        for (std::size_t view = 1; view < viewCount; ++view) {
            if (views[view].secondLook) {
                startView(view, secondLookSource);
            }
        }
        m_model->scan(0, gray, upsampled, check, m_stopped);
        for (auto& view : otherViews) {
            view.get();
        }
        if (m_stopped.load()) {
            return stoppedError();
        }

        // The second looks add the faces the upright bands missed, unless those found several already.
        std::vector<dlib::rect_detection> found = m_model->uprightFaces(check);
        if (found.size() < 2) {
            std::vector<dlib::rect_detection> secondLooks;
            for (std::size_t view = 0; view < viewCount; ++view) {
                if (views[view].secondLook) {
                    std::ranges::move(m_model->faces(check.views[view]), std::back_inserter(secondLooks));
                }
            }
            found = withFacesMissing(std::move(found), std::move(secondLooks), m_model->overlaps);
        }
        std::vector<FaceObservation> faces;
        for (const auto& detection : found) {
            faces.push_back(observation(detection, upsampled));
        }
        return faces;
    } catch (const std::exception& error) {
        return std::unexpected(AnyError(QStringLiteral("corvel.FaceDetector"), 1, QString::fromUtf8(error.what())));
    }
}
