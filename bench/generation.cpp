// The two-parent generation against the local backend with two 520-pixel face pictures: the whole road of
// one variant, the time the generation function itself takes inside it, and the device-side parts
// (preparation, download, the two videos one after the other, files and record) on their own; the road and
// the videos on one processor and on all of them.
#include "BenchmarkMain.h"
#include "CoreLimit.h"
#include "Extensions/UIKit/UIImagePreparation.h"
#include "ManagerFixture.h"
#include "Managers/Baby/BabyGenerationManager.h"
#include "Managers/Baby/BabyMediaFiles.h"
#include "Platform/Faces/DlibFaceDetector.h"
#include "Platform/Foundation/AssetImage.h"
#include "Platform/LocalBackend/Functions/GenerateBabyFunction.h"
#include "Platform/LocalBackend/Functions/LocalFunctions.h"
#include "Platform/Network/BlockingDownload.h"
#include "Platform/PlatformSet.h"
#include "Platform/Video/FfmpegVideoEncoder.h"

#include <QEventLoop>
#include <QRandomGenerator>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// The same 520-pixel limit that Preparation applies again, so the other benchmarks start from
// pictures already reduced and do not time the shrinking of a full photo.
Image face(const char* name)
{
    const Image picture = Image::load(QStringLiteral(CORVEL_FIXTURES_DIR "/faces/") + name);
    return UIImage::resizeIfNeeded(picture, 520);
}

// A manager over the local backend's own functions and documents, the real detector and H.264 writer.
struct Road {
    // Wires the generation function and the manager to the same document database and storage
    // folder, so what the function stores is what the manager then downloads. The registered
    // lambda and the writer's folder callback keep `this`, so a road has to stay where it was
    // built.
    Road()
        : documents(LocalDocumentDatabase::open(base.path("documents.sqlite")))
        , storage(base.path("storage"))
    {
        // The generation function, timed, so its share can be taken out of the whole road.
        functions->registerFunction(
            GenerateBabyFunction::generateName,
            [this, generate = GenerateBabyFunction(
                       GenerateBabyFunction::Kind::baby, documents, storage,
                       FaceTools{std::make_shared<DlibFaceDetector>(), DlibFaceLandmarks::shared()},
                       {.urlDelay = {}})](const auto& context, const auto& data) {
                const auto start = Clock::now();
                auto answer = generate(context, data);
                // count() gives the clock's own ticks, summed here as nanoseconds, which is the
                // period of steady_clock in libstdc++ and libc++.
                functionNanoseconds += (Clock::now() - start).count();
                return answer;
            });
        manager = base.generationManager({
            .functions = functions,
            .documents = documents,
            .downloadPolicy = DownloadPolicy(storage.path()),
            .videoWriter = MorphingVideoWriter(
                std::make_shared<FfmpegVideoEncoderFactory>(), [this] { return std::optional(documentsPath()); },
                PlatformSet::current().logLibrary, PlatformSet::current().console),
            .drawPercent = [] { return int(QRandomGenerator::global()->bounded(0, 101)); },
        });
    }

    QString documentsPath() const { return base.documentsPath(); }

    // Declared first because the database and the storage below open paths inside its temporary
    // folder; for the same reason it is destroyed last, after the manager that works over it.
    ManagerFixture base{PlatformSet::current().pictureCache};
    std::shared_ptr<LocalDocumentDatabase> documents;
    std::shared_ptr<LocalCallableFunctions> functions =
        std::make_shared<LocalCallableFunctions>([] { return std::optional<QString>("bench"); });
    LocalStorageFolder storage;
    std::unique_ptr<BabyGenerationManager> manager;
    // Summed over all calls of the function since the road was built, and atomic because a call
    // may run on another thread than the benchmark that reads the sum.
    std::atomic<std::int64_t> functionNanoseconds = 0;
};

// Loaded at the first call and kept, so later calls cost neither file reading nor resizing.
const Image& firstParent()
{
    static const Image picture = face("astronaut.jpg");
    return picture;
}
const Image& secondParent()
{
    static const Image picture = face("grace_hopper.jpg");
    return picture;
}

// Argument: the processors the process may use (0: all).
void WholeRoadOfOneVariant(benchmark::State& state)
{
    // A new road for each run starts the function's sum at zero, so it covers just the iterations
    // it is divided by below.
    Road road;
    const CoreLimit cores(static_cast<int>(state.range(0)));
    double roadSeconds = 0;
    for (auto _ : state) {
        bool done = false;
        const auto start = Clock::now();
        road.manager->generateBaby(std::nullopt, Gender::boy, firstParent(), secondParent(), std::nullopt, std::nullopt,
                                   [&](auto result, auto /*historyWriteError*/) {
                                       if (!result) {
                                           state.SkipWithError("the generation failed");
                                       }
                                       // Set after a failure too, or the wait below would not end.
                                       // The callback holds `done` by reference, which is valid
                                       // because the iteration does not leave before it has run.
                                       done = true;
                                   });
        // Waits without spinning: on one core a busy main thread would slow the background work down.
        QEventLoop loop;
        // Checked before the first wait, since waiting for an event after the callback has already
        // run could block for good.
        while (!done) {
            loop.processEvents(QEventLoop::WaitForMoreEvents);
        }
        roadSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double iterations = double(state.iterations());
    const double functionSeconds = double(road.functionNanoseconds) / 1e9 / iterations;
    state.counters["function_ms"] = functionSeconds * 1e3;
    // Whatever is not the function counts as device side, waiting included. Example: 5 iterations
    // with 4 s of road and 2.5 s in the function give 0.8 s and 0.5 s each, so function_ms is 500
    // and device_side_ms is 300.
    state.counters["device_side_ms"] = (roadSeconds / iterations - functionSeconds) * 1e3;
}

void Preparation(benchmark::State& state)
{
    for (auto _ : state) {
        for (const Image* parent : {&firstParent(), &secondParent()}) {
            const auto jpeg = UIImage::compressed(UIImage::resizeIfNeeded(*parent, 520), 200);
            benchmark::DoNotOptimize(jpeg->toBase64());
        }
    }
}

void DownloadFromStorage(benchmark::State& state)
{
    Road road;
    // Stored once ahead of the loop, so an iteration times the download and the decoding but not
    // the encoding or the store.
    const QUrl address = *road.storage.store("baby.jpg", Image(firstParent().bitmap()).jpegData(0.92));
    for (auto _ : state) {
        const auto bytes = BlockingDownload::contentsOf(address);
        benchmark::DoNotOptimize(Image::decode(*bytes));
    }
}

// Argument: the processors the process may use (0: all).
void TwoVideosOneAfterTheOther(benchmark::State& state)
{
    Road road;
    const CoreLimit cores(static_cast<int>(state.range(0)));
    // A writer of its own, so that no generation runs; the road only lends its documents folder,
    // which goes away with the fixture.
    const MorphingVideoWriter writer(
        std::make_shared<FfmpegVideoEncoderFactory>(), [&] { return std::optional(road.documentsPath()); },
        PlatformSet::current().logLibrary, PlatformSet::current().console);
    // The third picture is the first one flipped upside down, which gives the video a different
    // last image without generating one.
    const std::vector<Image> images{firstParent(), secondParent(), Image(firstParent().bitmap().mirrored())};
    const Image watermark = AssetCatalog::named("watermarks").image;
    int index = 0;
    for (auto _ : state) {
        // New names in each iteration, v1 and w1, then v2 and w2, so no video is written under a
        // name already used.
        ++index;
        benchmark::DoNotOptimize(writer.write(QStringLiteral("v%1").arg(index), images, std::nullopt, 3));
        benchmark::DoNotOptimize(writer.write(QStringLiteral("w%1").arg(index), images, watermark, 3));
    }
}

void FilesAndRecord(benchmark::State& state)
{
    Road road;
    const QByteArray png = Image(firstParent().bitmap()).pngData();
    int index = 0;
    for (auto _ : state) {
        // A new uid each time, b1, b2 and so on, makes each iteration save a new file and add a
        // new record rather than meet an earlier one.
        const QString uid = QStringLiteral("b%1").arg(++index);
        const auto picture = road.base.files.saveMediaToDisk(
            png, BabyMediaFiles::fileName(uid, Gender::boy, BabyMediaFiles::MediaFile::picture));
        GeneratedBaby baby{.uid = uid};
        // Only the picture exists on disk; the video paths are mere text to fill the record.
        baby.boy = BabyMediaPaths{.picturePath = picture->toLocalFile(), .videoPath = "v", .videoWatermarkedPath = "w"};
        benchmark::DoNotOptimize(road.base.realm.write([&](auto& transaction) { transaction.add(baby); }));
    }
}

// The main thread sleeps while others work, so the processor time is taken for the whole process
// and the reported time is the wall clock.
BENCHMARK(WholeRoadOfOneVariant)
    ->ArgName("cores")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(Preparation)->Unit(benchmark::kMillisecond);
BENCHMARK(DownloadFromStorage)->Unit(benchmark::kMillisecond);
BENCHMARK(TwoVideosOneAfterTheOther)
    ->ArgName("cores")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(FilesAndRecord)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Runs once before any benchmark and holds for the whole process, so also for the runs with
    // cores 0: those free the processors for threads outside this pool, not for more jobs in it.
    return runBenchmarks(argc, argv, [] {
        // One core: the global queue runs one job at a time.
        QThreadPool::globalInstance()->setMaxThreadCount(1);
    });
}
