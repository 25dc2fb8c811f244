#include "Platform/Faces/DlibFaceLandmarks.h"
#include "Platform/Faces/DlibGrayPixels.h"

#include <dlib/image_processing/shape_predictor.h>
#include <dlib/serialize.h>

#include <QFileInfo>

#include <cmath>
#include <exception>

namespace {

const QString errorDomain = QStringLiteral("corvel.FaceLandmarks");
enum ErrorCode { modelMissing = 1, modelUnreadable, fittingFailed };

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

std::expected<const DlibFaceLandmarks::Model*, AnyError> DlibFaceLandmarks::model()
{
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
        dlib::deserialize(m_modelPath.toStdString()) >> loaded->predictor;
        if (loaded->predictor.num_parts() != std::tuple_size_v<FaceShape>) {
            return std::unexpected(
                AnyError(errorDomain, modelUnreadable,
                         QStringLiteral("The face landmark model %1 does not give 68 points.").arg(m_modelPath)));
        }
        m_model = std::move(loaded);
        return m_model.get();
    } catch (const std::exception& error) {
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
