// Time of one face check (decode, detection, crop, JPEG) on a 520-pixel portrait and on a 4032 x 3024
// photo: the first check of a process, which builds the detector, the first check once the detector was
// built on another thread, the steady state on one processor and on four, and each step of a check apart;
// and the detection on a picture of two people.
#include "BenchmarkMain.h"
#include "CoreLimit.h"
#include "Managers/FaceVerificationManager.h"
#include "Platform/Faces/DlibFaceDetector.h"
#include "Platform/Foundation/Image.h"

#include <QFile>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <thread>

namespace {

QByteArray portraitData()
{
    QFile file(QStringLiteral(CORVEL_FIXTURES_DIR "/faces/grace_hopper.jpg"));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("missing fixture grace_hopper.jpg");
    }
    return file.readAll();
}

// The portrait enlarged into a 12-megapixel photo, as a phone camera takes it.
QByteArray photoData()
{
    const QImage portrait = Image::decode(portraitData()).bitmap();
    QImage photo(QSize(4032, 3024), QImage::Format_RGB32);
    photo.fill(QColor(90, 110, 140));
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize enlarged = portrait.size().scaled(photo.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(QPoint((photo.width() - enlarged.width()) / 2, 0), enlarged), portrait);
    painter.end();
    return Image(photo).jpegData(0.9);
}

const QByteArray& picture(int64_t which)
{
    static const QByteArray portrait = portraitData();
    static const QByteArray photo = photoData();
    return which == 0 ? portrait : photo;
}

void checkOnce(benchmark::State& state, const FaceVerificationManager& manager, const QByteArray& imageData)
{
    manager.verifyFace(imageData, [&](std::expected<QByteArray, AnyError> portrait) {
        if (!portrait) {
            state.SkipWithError(qPrintable(portrait.error().localizedDescription()));
        }
        benchmark::DoNotOptimize(portrait);
    });
}

void BM_FirstCheck(benchmark::State& state)
{
    const QByteArray& imageData = picture(state.range(0));
    for (auto _ : state) {
        const FaceVerificationManager manager(std::make_shared<DlibFaceDetector>());
        checkOnce(state, manager, imageData);
    }
}

// Argument 0: the photo; 1: the processors (0: all).
void BM_SteadyCheck(benchmark::State& state)
{
    const QByteArray& imageData = picture(state.range(0));
    const FaceVerificationManager manager(std::make_shared<DlibFaceDetector>());
    const CoreLimit cores(static_cast<int>(state.range(1)));
    checkOnce(state, manager, imageData);
    for (auto _ : state) {
        checkOnce(state, manager, imageData);
    }
}

// The detector is built on another thread, as the app does once its first screen is up; then the first check.
void BM_FirstCheckAfterWarmUp(benchmark::State& state)
{
    const QByteArray& imageData = picture(0);
    for (auto _ : state) {
        state.PauseTiming();
        const auto detector = std::make_shared<DlibFaceDetector>();
        std::thread([detector] { detector->prepare(); }).join();
        const FaceVerificationManager manager(detector);
        state.ResumeTiming();
        checkOnce(state, manager, imageData);
    }
}

// The steps of a check apart, as the manager takes them: what is decoded for the detection (the whole
// portrait, the photo reduced to the detector's size), the detection on one processor and on all, the
// portrait's own pixels decoded from the photo, and their JPEG.
struct Steps {
    explicit Steps(const QByteArray& data)
        : imageData(data)
    {
        const QSize declared = Image::declaredSize(data);
        const int side = *detector->sufficientLongestSide();
        reducedSize = std::max(declared.width(), declared.height()) > side
                          ? declared.scaled(side, side, Qt::KeepAspectRatio)
                          : QSize();
        bitmap = Image::decodePart(data, {}, reducedSize).bitmap();
        const auto faces = detector->detectFaces(bitmap);
        if (!faces || faces->size() != 1) {
            throw std::runtime_error("the picture has no single face");
        }
        cut = FaceVerificationManager::pixelsToCut(
            FaceVerificationManager::cropRectangle(faces->front().boundingBox, declared), declared);
        portrait = Image::decodePart(data, cut, {}).bitmap();
    }

    QByteArray imageData;
    std::shared_ptr<DlibFaceDetector> detector = std::make_shared<DlibFaceDetector>();
    QSize reducedSize;
    QImage bitmap;
    QRect cut;
    QImage portrait;
};

const Steps& steps(int64_t which)
{
    static const Steps portrait(picture(0));
    static const Steps photo(picture(1));
    return which == 0 ? portrait : photo;
}

void BM_StepWholeDecode(benchmark::State& state)
{
    const Steps& picture = steps(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Image::decode(picture.imageData));
    }
}

void BM_StepDecodeForDetection(benchmark::State& state)
{
    const Steps& picture = steps(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Image::decodePart(picture.imageData, {}, picture.reducedSize));
    }
}

// Arguments: the photo, the processors (0: all).
void BM_StepDetection(benchmark::State& state)
{
    const Steps& picture = steps(state.range(0));
    const CoreLimit cores(static_cast<int>(state.range(1)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(picture.detector->detectFaces(picture.bitmap));
    }
}

// The detection on a picture it refuses, two people side by side (the fixture of two faces), on one processor
// and on all: a picture of two people is checked as often as one of a single face.
void BM_DetectionOfTwoFaces(benchmark::State& state)
{
    QFile file(QStringLiteral(CORVEL_FIXTURES_DIR "/faces/two_faces.jpg"));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("missing fixture two_faces.jpg");
    }
    const QImage bitmap = Image::decode(file.readAll()).bitmap();
    DlibFaceDetector detector;
    const auto faces = detector.detectFaces(bitmap);
    if (!faces || faces->size() != 2) {
        throw std::runtime_error("the picture has not two faces");
    }
    const CoreLimit cores(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(detector.detectFaces(bitmap));
    }
}

void BM_StepPortraitDecode(benchmark::State& state)
{
    const Steps& picture = steps(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Image::decodePart(picture.imageData, picture.cut, {}));
    }
}

void BM_StepPortraitJpeg(benchmark::State& state)
{
    const Steps& picture = steps(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Image(picture.portrait).jpegData(FaceVerificationManager::croppedImageQuality));
    }
}

// Argument 0: the 443 x 520 portrait; 1: the 4032 x 3024 photo.
BENCHMARK(BM_FirstCheck)->ArgName("photo")->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstCheckAfterWarmUp)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SteadyCheck)
    ->ArgNames({"photo", "cores"})
    ->ArgsProduct({{0, 1}, {1, 4}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_StepWholeDecode)->ArgName("photo")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepDecodeForDetection)->ArgName("photo")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepDetection)
    ->ArgNames({"photo", "cores"})
    ->ArgsProduct({{0, 1}, {1, 4}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_DetectionOfTwoFaces)
    ->ArgName("cores")
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_StepPortraitDecode)->ArgName("photo")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepPortraitJpeg)->ArgName("photo")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
