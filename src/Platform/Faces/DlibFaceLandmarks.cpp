/*
 * Fits landmark points to a face box with dlib's shape predictor, whose model is read from disk at
 * the first fit and kept for later ones. fitShape gets the predictor from model(), turns the
 * picture grey and runs the predictor on the box. The flag set by stop() is shared with the stream
 * buffer the model is decoded through, so it ends a load under way as well as refusing later
 * calls. Failures, dlib's exceptions included, are returned as AnyError values.
 */
#include "Platform/Faces/DlibFaceLandmarks.h"
#include "Platform/Faces/DlibGrayPixels.h"

#include <dlib/image_processing/shape_predictor.h>
#include <dlib/serialize.h>

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <exception>
#include <istream>
#include <streambuf>
#include <vector>

namespace {

const QString errorDomain = QStringLiteral("corvel.FaceLandmarks");
enum ErrorCode { modelMissing = 1, modelUnreadable, fittingFailed, fittingStopped };

// The model file, read a chunk at a time; once `stopped` is set the next read finds the end of the file, so
// dlib's decoding fails there instead of reading on for most of a second.
class StoppableFileBuffer final : public std::streambuf {
public:
    StoppableFileBuffer(const QString& path, const std::atomic<bool>& stopped)
        : m_file(path)
        , m_stopped(stopped)
    {
        m_file.open(QIODevice::ReadOnly);
    }

protected:
    // Runs when the stream has used up the chunk, so the flag is looked at once per 1 MiB (1 << 20
    // bytes) rather than for each byte.
    int_type underflow() override
    {
        if (m_stopped.load() || !m_file.isOpen()) {
            return traits_type::eof();
        }
        const qint64 read = m_file.read(m_chunk.data(), static_cast<qint64>(m_chunk.size()));
        if (read <= 0) {
            return traits_type::eof();
        }
        // The readable range ends at the bytes just read: a short last chunk must not expose what
        // the previous one left behind it.
        setg(m_chunk.data(), m_chunk.data(), m_chunk.data() + read);
        return traits_type::to_int_type(m_chunk.front());
    }

private:
    QFile m_file;
    const std::atomic<bool>& m_stopped;
    std::vector<char> m_chunk = std::vector<char>(std::size_t{1} << 20);
};

AnyError stoppedError()
{
    return AnyError(errorDomain, fittingStopped, QStringLiteral("The face fitting stopped: the app is closing."));
}

} // namespace

struct DlibFaceLandmarks::Model {
    dlib::shape_predictor predictor;
};

DlibFaceLandmarks::DlibFaceLandmarks(QString modelPath)
    : m_modelPath(std::move(modelPath))
{
}

DlibFaceLandmarks::~DlibFaceLandmarks() = default;

std::shared_ptr<DlibFaceLandmarks> DlibFaceLandmarks::shared()
{
    static const auto instance = std::make_shared<DlibFaceLandmarks>();
    return instance;
}

void DlibFaceLandmarks::stop()
{
    m_stopped.store(true);
}

std::expected<const DlibFaceLandmarks::Model*, AnyError> DlibFaceLandmarks::model()
{
    if (m_stopped.load()) {
        return std::unexpected(stoppedError());
    }
    // Held through the whole load, so a second caller waits and then finds the model ready instead
    // of decoding it again. stop() does not take this lock, so it can interrupt the load.
    std::lock_guard lock(m_loading);
    if (m_model) {
        return m_model.get();
    }
    if (!QFileInfo(m_modelPath).isFile()) {
        return std::unexpected(AnyError(errorDomain, modelMissing,
                                        QStringLiteral("The face landmark model %1 is missing.").arg(m_modelPath)));
    }
    try {
        auto loaded = std::make_unique<Model>();
        StoppableFileBuffer file(m_modelPath, m_stopped);
        std::istream stream(&file);
        dlib::deserialize(loaded->predictor, stream);
        // fitShape writes one FaceShape entry per part without a bounds check, so the counts must
        // match here.
        if (loaded->predictor.num_parts() != std::tuple_size_v<FaceShape>) {
            return std::unexpected(
                AnyError(errorDomain, modelUnreadable,
                         QStringLiteral("The face landmark model %1 does not give 68 points.").arg(m_modelPath)));
        }
        // Stored only once complete and checked: a failed load leaves m_model empty, and the next
        // call tries again.
        m_model = std::move(loaded);
        return m_model.get();
    } catch (const std::exception& error) {
        // A stop reaches dlib as a file that ends early, so only the flag tells it from a damaged
        // model.
        if (m_stopped.load()) {
            return std::unexpected(stoppedError());
        }
        return std::unexpected(AnyError(errorDomain, modelUnreadable,
                                        QStringLiteral("The face landmark model %1 cannot be read: %2")
                                            .arg(m_modelPath, QString::fromUtf8(error.what()))));
    }
}

std::expected<FaceShape, AnyError> DlibFaceLandmarks::fitShape(const QImage& bitmap, const QRectF& faceBox)
{
    const auto loaded = model();
    if (!loaded) {
        return std::unexpected(loaded.error());
    }
    if (bitmap.isNull() || faceBox.isEmpty()) {
        return std::unexpected(
            AnyError(errorDomain, fittingFailed, QStringLiteral("There is no face to fit landmarks to.")));
    }
    try {
        const auto pixels = grayPixels(bitmap);
        // dlib's rectangles include their last pixel, hence the - 1: a box with left 10 and width
        // 20 has its right edge at 30 and becomes 10 to 29, still 20 pixels.
        const dlib::rectangle box(std::lround(faceBox.left()), std::lround(faceBox.top()),
                                  std::lround(faceBox.right()) - 1, std::lround(faceBox.bottom()) - 1);
        const dlib::full_object_detection fitted = (*loaded)->predictor(pixels, box);
        FaceShape shape;
        for (unsigned long index = 0; index < fitted.num_parts(); ++index) {
            shape[index] = QPointF(fitted.part(index).x(), fitted.part(index).y());
        }
        return shape;
    } catch (const std::exception& error) {
        return std::unexpected(AnyError(errorDomain, fittingFailed, QString::fromUtf8(error.what())));
    }
}
