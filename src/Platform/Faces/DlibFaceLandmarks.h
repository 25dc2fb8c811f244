#pragma once

#include "Platform/Faces/FaceLandmarks.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

// Facial landmarks with dlib's 68-point shape predictor. Its model is a file of about 100 MB (Debian's
// libdlib-data); it is read on the first fitting, so on the thread that needs it first, never at start.
// Without the file every fitting fails with an error that names it.
class DlibFaceLandmarks final : public FaceLandmarks {
public:
    static constexpr auto defaultModelPath = "/usr/share/dlib/shape_predictor_68_face_landmarks.dat";

    explicit DlibFaceLandmarks(QString modelPath = QString::fromLatin1(defaultModelPath));
    ~DlibFaceLandmarks() override;

    // The process's fitter over the default model, so the model is read once however many users it has.
    static std::shared_ptr<DlibFaceLandmarks> shared();

    std::expected<FaceShape, AnyError> fitShape(const QImage& bitmap, const QRectF& faceBox) override;
    // For the end of the process: a model load under way (about a second) ends at its next chunk read, and
    // every later fitting fails at once. Safe from any thread.
    void stop();

private:
    struct Model;

    // The loaded model, or the error of loading it; fitting itself only reads the model.
    std::expected<const Model*, AnyError> model();

    QString m_modelPath;
    std::mutex m_loading;
    std::unique_ptr<Model> m_model;
    std::atomic<bool> m_stopped = false;
};
