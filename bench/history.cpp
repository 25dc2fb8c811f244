// The history screen opened on homes of 1,000 and 10,000 stored babies, as the tap on History opens it
// over a window of the app's size: the time until the screen is laid out and painted, and the memory the
// process holds above what it held before the tap, once open and at the most while the list is scrolled
// through to its last row a page at a time. Beside them: the time until the rows in view show their
// pictures, decoded off the main thread, and the time the generation manager's listing takes alone once the
// screen has listed it. The screen is the first in its process to list the history of its home.
#include "BenchmarkMain.h"
#include "Extensions/UIKit/AppImage.h"
#include "Extensions/UIKit/UIImagePreparation.h"
#include "ManagerFixture.h"
#include "Managers/AnalyticsManager.h"
#include "Managers/Baby/BabyMediaFiles.h"
#include "Scenes/History/HistoryTableViewCell.h"
#include "Scenes/History/HistoryViewController.h"
#include "UIComponents/Framework/AnimationTiming.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// A line of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double statusMegabytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field + ":")) {
            return std::stod(line.substr(field.size() + 1)) / 1024.0;
        }
    }
    return 0;
}

// The peak the kernel reports starts again from what the process holds now.
void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

QString parentPicture(const char* face)
{
    const Image picture = Image::load(QStringLiteral(CORVEL_FIXTURES_DIR "/faces/") + face);
    return QString::fromLatin1(UIImage::resizeIfNeeded(picture, 520).jpegData(0.8).toBase64());
}

// `count` babies as the generation stores them: 520-pixel parent JPEGs in base64, a 512-pixel PNG picture
// and two videos each. The media files are hard links of one file each, so the home stays small on disk.
void storeHistory(ManagerFixture& home, int count)
{
    const QString first = parentPicture("grace_hopper.jpg");
    const QString second = parentPicture("chelsea.jpg");
    const Image face = Image::load(QStringLiteral(CORVEL_FIXTURES_DIR "/faces/chelsea.jpg"));
    const QImage square =
        face.uprightBitmap().scaled(512, 512, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    using BabyMediaFiles::MediaFile;
    const auto original = [&](MediaFile file) { return home.path(QStringLiteral("original-%1").arg(int(file))); };
    (void)square.save(original(MediaFile::picture), "PNG");
    for (const auto file : {MediaFile::video, MediaFile::videoWatermarked}) {
        QFile video(original(file));
        (void)video.open(QIODevice::WriteOnly);
        video.write("video");
    }
    const auto stored = home.realm.write([&](auto& transaction) {
        for (int index = 0; index < count; ++index) {
            GeneratedBaby baby{.uid = QStringLiteral("gen%1").arg(index),
                               .createdAt = *DateTime::fromSecondsSinceReferenceDate(800'000'000 + index * 60),
                               .firstParent = first,
                               .secondParent = second};
            baby.setGender(index % 2 == 0 ? Gender::boy : Gender::girl);
            const auto path = [&](MediaFile file) {
                const QString linked =
                    QDir(home.documentsPath()).filePath(BabyMediaFiles::fileName(baby.uid, baby.gender(), file));
                (void)::link(original(file).toLocal8Bit().constData(), linked.toLocal8Bit().constData());
                return linked;
            };
            baby.media(baby.gender()) = BabyMediaPaths{.picturePath = path(MediaFile::picture),
                                                       .videoPath = path(MediaFile::video),
                                                       .videoWatermarkedPath = path(MediaFile::videoWatermarked)};
            transaction.add(baby);
        }
    });
    if (!stored) {
        qFatal("the history could not be stored");
    }
}

// The app's window with its root screen, over a home of stored babies.
struct HistoryHome {
    explicit HistoryHome(int babies)
    {
        storeHistory(home, babies);
        manager = home.generationManager({
            .functions = nullptr,
            .documents = nullptr,
            .downloadPolicy = DownloadPolicy(home.folder.path()),
            .videoWriter = MorphingVideoWriter::makeDefault(),
            .drawPercent = [] { return 0; },
        });
        window.setCentralWidget(root.view());
        window.resize(390, 844);
        window.show();
        QApplication::processEvents();
    }
    ~HistoryHome() { window.takeCentralWidget(); }

    ManagerFixture home;
    std::unique_ptr<BabyGenerationManager> manager;
    AnalyticsManager analytics{PlatformSet::current().analytics, PlatformSet::current().logLibrary};
    QMainWindow window;
    ViewController root;
};

// Whether every row in view shows its baby's picture instead of the placeholder.
bool rowsInViewShowTheirPictures(HistoryTableView& table)
{
    const qint64 placeholder = AppImages::uiImage(AppImage::resultsPlaceholder).image.bitmap().cacheKey();
    for (int row = 0; row < table.numberOfRows() && table.rectForRow(row).top() < table.viewport()->height(); ++row) {
        const HistoryTableViewCell* cell = table.cellForVisibleRow(row);
        if (cell == nullptr ||
            cell->babyResultView()->childBlurableImageView()->image().image.bitmap().cacheKey() == placeholder) {
            return false;
        }
    }
    return true;
}

void settle()
{
    for (int turn = 0; turn < 3; ++turn) {
        QApplication::processEvents(QEventLoop::AllEvents);
    }
}

// Argument: the stored babies.
void OpenAndScrollThrough(benchmark::State& state)
{
    HistoryHome stored(static_cast<int>(state.range(0)));
    double openMegabytes = 0;
    double peakMegabytes = 0;
    double scrollPageMs = 0;
    double picturesMs = 0;
    for (auto _ : state) {
        settle();
        const double base = statusMegabytes("VmRSS");
        resetPeakMemory();
        const auto start = Clock::now();
        auto screen =
            std::make_unique<HistoryViewController>(stored.analytics, *stored.manager, stored.home.userDefaults);
        HistoryViewController& history = *screen;
        stored.root.present(std::move(screen));
        history.view()->repaint();
        settle();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        openMegabytes = statusMegabytes("VmRSS") - base;

        state.PauseTiming();
        while (!rowsInViewShowTheirPictures(*history.historyTableView())) {
            QApplication::processEvents(QEventLoop::AllEvents);
        }
        picturesMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        QScrollBar* scrollBar = history.historyTableView()->verticalScrollBar();
        int pages = 0;
        const auto scrollStart = Clock::now();
        for (int value = 0; value < scrollBar->maximum(); value += scrollBar->pageStep(), ++pages) {
            scrollBar->setValue(value);
            history.view()->repaint();
            QApplication::processEvents(QEventLoop::AllEvents);
        }
        scrollBar->setValue(scrollBar->maximum());
        settle();
        scrollPageMs =
            std::chrono::duration<double, std::milli>(Clock::now() - scrollStart).count() / std::max(pages, 1);
        peakMegabytes = statusMegabytes("VmHWM") - base;
        bool dismissed = false;
        stored.root.dismiss([&] { dismissed = true; });
        while (!dismissed) {
            QApplication::processEvents(QEventLoop::AllEvents);
        }
        settle();
        state.ResumeTiming();
    }
    // Once the screen has listed the history: the first listing of a process also pays for its memory.
    const auto listingStart = Clock::now();
    benchmark::DoNotOptimize(stored.manager->getHistory());
    state.counters["listing_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - listingStart).count();
    state.counters["pictures_in_view_ms"] = picturesMs;
    state.counters["open_megabytes_above_base"] = openMegabytes;
    state.counters["scrolled_peak_megabytes_above_base"] = peakMegabytes;
    state.counters["scroll_page_ms"] = scrollPageMs;
}
BENCHMARK(OpenAndScrollThrough)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks<QApplication>(argc, argv, [] { AnimationTiming::speedFactor = 0; });
}
