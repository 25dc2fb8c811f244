// The local backend's baby picture on two 520-pixel faces: fitting the landmarks, warping one head onto
// the child's shape, the picture from two fitted faces (the age transform by the prototypes, the head and
// backdrop), and the whole "Generate" picture from the two photographs (detection, landmarks and all). The landmark
// model is read once, before the timed loops, and reported apart. Run on one core: taskset -c 0 bench_local_generation
#include "BenchmarkMain.h"
#include "Platform/Faces/DlibFaceDetector.h"
#include "Platform/Faces/DlibFaceLandmarks.h"
#include "Platform/LocalBackend/Functions/BabyPicture.h"
#include "Platform/LocalBackend/Functions/FaceWarp.h"

#include <benchmark/benchmark.h>

#include <chrono>

#include <sys/resource.h>

namespace {

QImage parent(const char* name)
{
    const QImage picture(QStringLiteral(CORVEL_FIXTURES_DIR "/faces/") + name);
    return picture.scaled(520, 520, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

struct Inputs {
    FaceTools tools{std::make_shared<DlibFaceDetector>(), std::make_shared<DlibFaceLandmarks>()};
    QImage first = parent("astronaut.jpg");
    QImage second = parent("grace_hopper.jpg");
    FittedFace firstFace;
    FittedFace secondFace;
    double modelLoadSeconds = 0;

    Inputs()
    {
        const auto start = std::chrono::steady_clock::now();
        firstFace = *FaceFit::largestFace(first, tools);
        modelLoadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        secondFace = *FaceFit::largestFace(second, tools);
        // A warm-up, so the detector's own first-use set-up is not timed either.
        (void)BabyPicture::baby(first, second, BabyPicture::Variant::boy, tools);
    }
};

Inputs& inputs()
{
    static Inputs shared;
    return shared;
}

long minorPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The pages the kernel hands the process per iteration: each is a fault, and fresh work buffers cost many.
class PageFaultCounter {
public:
    // The inputs are made first, so the model load is not counted.
    explicit PageFaultCounter(benchmark::State& state)
        : m_state(state)
        , m_start((inputs(), minorPageFaults()))
    {
    }
    ~PageFaultCounter()
    {
        m_state.counters["page_faults"] =
            benchmark::Counter(double(minorPageFaults() - m_start), benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& m_state;
    long m_start;
};

void ModelLoadAndFirstFit(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(inputs().firstFace);
    }
    state.counters["model_load_s"] = inputs().modelLoadSeconds;
}

void LandmarkFitting(benchmark::State& state)
{
    const QRectF box(150, 110, 200, 200);
    for (auto _ : state) {
        benchmark::DoNotOptimize(inputs().tools.landmarks->fitShape(inputs().first, box));
    }
}

void WarpOneHead(benchmark::State& state)
{
    const FittedFace& face = inputs().firstFace;
    const std::vector<QPointF> from = FaceFit::headPoints(face.shape);
    std::vector<QPointF> to;
    const QTransform placed = FaceFit::eyesTo(face, {208, 246}, {304, 246});
    for (const QPointF& point : from) {
        to.push_back(placed.map(point));
    }
    const auto triangles = FaceWarp::delaunay(to);
    for (auto _ : state) {
        benchmark::DoNotOptimize(FaceWarp::warp(face.picture, from, to, triangles, QSize(512, 512)));
    }
}

void BabyFromFittedFaces(benchmark::State& state)
{
    const PageFaultCounter faults(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            BabyPicture::baby(inputs().firstFace, inputs().secondFace, BabyPicture::Variant::girl));
    }
}

void WholeGenerate(benchmark::State& state)
{
    const PageFaultCounter faults(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            BabyPicture::baby(inputs().first, inputs().second, BabyPicture::Variant::girl, inputs().tools));
    }
}

} // namespace

BENCHMARK(ModelLoadAndFirstFit)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LandmarkFitting)->Unit(benchmark::kMillisecond);
BENCHMARK(WarpOneHead)->Unit(benchmark::kMillisecond);
BENCHMARK(BabyFromFittedFaces)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeGenerate)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
