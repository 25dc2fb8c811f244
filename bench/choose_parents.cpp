// What the choose-parents screen does from its creation until both carousels show their pictures, over a
// parents table of 1,000 rows: 970 celebrity parents and 30 photos of 3726 x 3730 pixels (1.3 MB each),
// in both sections. It lists the parents, takes the last photo and celebrity of each section and decodes
// their pictures for the cells; a rebuild after a store does the same again. "whole" is how the screen did it
// before: every row read with its picture and each shown picture decoded whole.
#include "BenchmarkMain.h"
#include "CoreLimit.h"
#include "ManagerFixture.h"
#include "Managers/ParentsManager.h"
#include "Managers/RealmManager.h"
#include "Platform/Foundation/Image.h"
#include "Scenes/ChooseParents/ParentOptionsUI.h"
#include "Scenes/ChooseParents/ShownParentPictures.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using Pictures = ParentsManager::Pictures;
using Section = SelectedParent::ParentSection;

constexpr int celebrityRows = 970;
constexpr int photoRows = 30;
// A cell of the carousel in the 390 x 844 window, in pixels.
constexpr QSize cellPixels(265, 282);

QByteArray noisyJpeg(QSize size, quint32 seed)
{
    QImage bitmap(size, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < bitmap.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
        for (int x = 0; x < bitmap.width(); ++x) {
            const int noise = static_cast<int>(random.bounded(12));
            line[x] = qRgb((x / 8 + noise) % 256, (y / 8 + noise) % 256, (x + y) / 16 % 256);
        }
    }
    return Image(bitmap).jpegData(0.8);
}

struct ParentsTable {
    ParentsTable()
    {
        const QByteArray photo = noisyJpeg(QSize(3726, 3730), 1);
        const QByteArray celebrity = noisyJpeg(QSize(400, 400), 2);
        for (int row = 0; row < celebrityRows + photoRows; ++row) {
            const bool isPhoto = row % ((celebrityRows + photoRows) / photoRows) == 0;
            (void)parents.storeParentLocally({
                .picture = isPhoto ? photo : celebrity,
                .parentSectionValue = row % 2 == 0 ? "top" : "bottom",
                .parentTypeValue = isPhoto ? "importedPicture" : "celebrity",
            });
        }
        photoBytes = photo.size();
    }

    // The four shown parents, as each rebuild finds them.
    std::vector<SelectedParent> shown(Pictures pictures) const
    {
        std::vector<SelectedParent> found;
        for (const bool photo : {true, false}) {
            for (const Section section : {Section::top, Section::bottom}) {
                const auto listed =
                    photo ? parents.storedPhotoParents(pictures) : parents.storedCelebrityParents(pictures);
                if (auto last = ParentOptionsUI::lastInSection(listed, section)) {
                    found.push_back(parents.withPicture(std::move(*last)));
                }
            }
        }
        return found;
    }

    QTemporaryDir folder;
    ObjectDatabase realm = std::move(
        *ObjectDatabase::open({QDir(folder.path()).filePath(RealmManager::fileName), RealmManager::schemaVersion}));
    NoLogger logger;
    ParentsManager parents{realm, logger};
    qsizetype photoBytes = 0;
};

ParentsTable& table()
{
    static ParentsTable made;
    return made;
}

// The screen's way: the listing without pictures, each shown picture decoded once at the cell's size and
// kept for the rebuild.
void BM_ShownUntilBothCarouselsShowTheirPictures(benchmark::State& state)
{
    const CoreLimit oneCore(1);
    ParentsTable& parents = table();
    for (auto _ : state) {
        ShownParentPictures pictures;
        for (int build = 0; build < state.range(0); ++build) {
            for (const SelectedParent& parent : parents.shown(Pictures::leftOut)) {
                benchmark::DoNotOptimize(pictures.upright(parent.picture, cellPixels));
            }
        }
    }
    state.counters["photo_megabytes"] = double(parents.photoBytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ShownUntilBothCarouselsShowTheirPictures)
    ->ArgName("builds")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Before: every row read with its picture at each rebuild, and each shown picture decoded whole each time.
void BM_WholeUntilBothCarouselsShowTheirPictures(benchmark::State& state)
{
    const CoreLimit oneCore(1);
    ParentsTable& parents = table();
    for (auto _ : state) {
        for (int build = 0; build < state.range(0); ++build) {
            for (const SelectedParent& parent : parents.shown(Pictures::read)) {
                benchmark::DoNotOptimize(Image::decode(parent.picture).uprightBitmap());
            }
        }
    }
}
BENCHMARK(BM_WholeUntilBothCarouselsShowTheirPictures)
    ->ArgName("builds")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One of the photos as the cell gets it, at its size, and whole.
void BM_OnePhotoForItsCell(benchmark::State& state)
{
    const CoreLimit oneCore(1);
    const QByteArray photo = table().parents.withPicture(table().shown(Pictures::leftOut).front()).picture;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            benchmark::DoNotOptimize(ShownParentPictures().upright(photo, cellPixels));
        } else {
            benchmark::DoNotOptimize(Image::decode(photo).uprightBitmap());
        }
    }
}
BENCHMARK(BM_OnePhotoForItsCell)->ArgName("whole")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
