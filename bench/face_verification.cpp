// Time of one face check (decode, detection, crop, JPEG) on a 520-pixel portrait and on a 4032 x 3024
// photo: the first check of a process, which builds the detector, and the steady state.
#include "Managers/FaceVerificationManager.h"
#include "Platform/DlibFaceDetector.h"
#include "Platform/Image.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <stdexcept>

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

void BM_SteadyCheck(benchmark::State& state)
{
    const QByteArray& imageData = picture(state.range(0));
    const FaceVerificationManager manager(std::make_shared<DlibFaceDetector>());
    checkOnce(state, manager, imageData);
    for (auto _ : state) {
        checkOnce(state, manager, imageData);
    }
}

// Argument 0: the 443 x 520 portrait; 1: the 4032 x 3024 photo.
BENCHMARK(BM_FirstCheck)->ArgName("photo")->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SteadyCheck)->ArgName("photo")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
