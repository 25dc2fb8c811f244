// Stores and lists generated babies whose parent pictures are 520-pixel JPEGs in base64, as the
// generation stores them, and lists the history with its file look-ups; replaces celebrity catalogues of
// growing size.
#include "BenchmarkMain.h"
#include "ManagerFixture.h"
#include "Managers/Baby/BabyGenerationManager.h"
#include "Managers/Baby/BabyMediaFiles.h"
#include "Managers/RealmManager.h"
#include "Platform/Foundation/Image.h"
#include "Platform/Sqlite/SqliteDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int babyCount = 1000;

QString parentPicture(int seed)
{
    QImage bitmap(520, 390, QImage::Format_RGB32);
    QRandomGenerator random(static_cast<quint32>(seed));
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            const int noise = static_cast<int>(random.bounded(40));
            bitmap.setPixel(x, y, qRgb((x + noise) % 256, (y + noise) % 256, (x + y) % 256));
        }
    }
    return QString::fromLatin1(Image(bitmap).jpegData(0.8).toBase64());
}

GeneratedBaby babyNumber(int index, const QString& first, const QString& second, const QString& documents)
{
    GeneratedBaby baby{.uid = QStringLiteral("gen%1").arg(index), .firstParent = first, .secondParent = second};
    baby.setGender(Gender::boy);
    using BabyMediaFiles::MediaFile;
    const auto path = [&](MediaFile file) {
        return QDir(documents).filePath(BabyMediaFiles::fileName(baby.uid, Gender::boy, file));
    };
    baby.boy = BabyMediaPaths{.picturePath = path(MediaFile::picture),
                              .videoPath = path(MediaFile::video),
                              .videoWatermarkedPath = path(MediaFile::videoWatermarked)};
    return baby;
}

// `count` babies with boy media, each with its three media files in the documents folder.
void storeHistory(ObjectDatabase& realm, const FilesManager& files, const QString& documents, int count)
{
    const QString first = parentPicture(1);
    const QString second = parentPicture(2);
    for (int index = 0; index < count; ++index) {
        GeneratedBaby baby = babyNumber(index, first, second, documents);
        (void)realm.write([&](auto& transaction) { transaction.add(baby); });
        for (const auto file : {BabyMediaFiles::MediaFile::picture, BabyMediaFiles::MediaFile::video,
                                BabyMediaFiles::MediaFile::videoWatermarked}) {
            (void)files.saveMediaToDisk("x", BabyMediaFiles::fileName(baby.uid, Gender::boy, file));
        }
    }
}

void storeAndList(benchmark::State& state)
{
    const QString first = parentPicture(1);
    const QString second = parentPicture(2);
    qint64 fileBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath(RealmManager::fileName);
        auto database = ObjectDatabase::open({path, RealmManager::schemaVersion});
        state.ResumeTiming();
        for (int index = 0; index < babyCount; ++index) {
            GeneratedBaby baby = babyNumber(index, first, second, folder.path());
            (void)database->write([&](auto& transaction) { transaction.add(baby); });
        }
        benchmark::DoNotOptimize(database->generatedBabies());
        state.PauseTiming();
        fileBytes = QFileInfo(path).size() + QFileInfo(path + "-wal").size();
        state.ResumeTiming();
    }
    state.counters["rows_per_second"] = benchmark::Counter(
        static_cast<double>(babyCount) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["file_megabytes"] = static_cast<double>(fileBytes) / (1024.0 * 1024.0);
    state.counters["parent_base64_kilobytes"] = static_cast<double>(first.size()) / 1024.0;
}
BENCHMARK(storeAndList)->Unit(benchmark::kMillisecond)->Iterations(3);

void historyListing(benchmark::State& state)
{
    ManagerFixture stored;
    storeHistory(stored.realm, stored.files, stored.documentsPath(), babyCount);
    for (auto _ : state) {
        std::vector<GeneratedBaby> history;
        const BabyMediaFiles::HistoryMedia media(stored.files.listDocuments());
        for (const GeneratedBaby& baby : stored.realm.generatedBabies()) {
            if (auto copy = media.historyCopy(baby)) {
                history.push_back(std::move(*copy));
            }
        }
        benchmark::DoNotOptimize(history);
    }
}
BENCHMARK(historyListing)->Unit(benchmark::kMillisecond);

// Replacing the stored celebrity catalogue by a new one of the same size, as a catalogue download does:
// every celebrity and picture of the old one is deleted (the links go by cascade) and the new one added,
// in one transaction. The time should grow no faster than the catalogue.
CelebritiesDatabase catalogueOf(std::int64_t celebrityCount, int generation)
{
    CelebritiesDatabase catalogue;
    catalogue.celebrities.reserve(static_cast<std::size_t>(celebrityCount));
    for (std::int64_t index = 0; index < celebrityCount; ++index) {
        const QString name = QStringLiteral("celebrity %1 of %2").arg(index).arg(generation);
        catalogue.celebrities.push_back(
            {.name = name,
             .imageUrl = QStringLiteral("https://pictures.test/%1.jpg").arg(index),
             .license = QStringLiteral("Author: someone"),
             .imgs = {{.index = 0, .url = QStringLiteral("https://pictures.test/%1-a.jpg").arg(index)},
                      {.index = 1, .url = QStringLiteral("https://pictures.test/%1-b.jpg").arg(index)}}});
    }
    return catalogue;
}

void replaceCatalogues(benchmark::State& state, bool withLinkIndexes)
{
    const std::int64_t celebrityCount = state.range(0);
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(RealmManager::fileName);
    auto database = ObjectDatabase::open({path, RealmManager::schemaVersion});
    if (!withLinkIndexes) {
        // The schema of version 4, for the figures before the indexes.
        (void)SqliteDatabase::open(path)->executeScript(
            "DROP INDEX Celebrity_imgs_picture; DROP INDEX CelebritiesDatabase_celebrities_celebrity;");
    }
    CelebritiesDatabase first = catalogueOf(celebrityCount, 0);
    (void)database->write([&](auto& transaction) { transaction.add(first); });
    int generation = 1;
    for (auto _ : state) {
        state.PauseTiming();
        CelebritiesDatabase next = catalogueOf(celebrityCount, generation++);
        state.ResumeTiming();
        const auto replaced = database->write([&](auto& transaction) {
            transaction.deleteAllCelebritiesDatabases();
            transaction.add(next);
        });
        if (!replaced) {
            state.SkipWithError(replaced.error().localizedDescription().toStdString().c_str());
        }
    }
    state.counters["celebrities_per_second"] = benchmark::Counter(
        static_cast<double>(celebrityCount) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
void catalogueReplacement(benchmark::State& state)
{
    replaceCatalogues(state, true);
}
BENCHMARK(catalogueReplacement)->Arg(5'000)->Arg(10'000)->Arg(20'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Grows with the square of the catalogue: kept small.
void catalogueReplacementWithoutLinkIndexes(benchmark::State& state)
{
    replaceCatalogues(state, false);
}
BENCHMARK(catalogueReplacementWithoutLinkIndexes)->Arg(2'500)->Arg(5'000)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- The history as the screens ask for it --------------------------------------------------------------
// The generation manager's listing and badge over 100 and 1,000 stored babies with their media files, as
// the parents screen asks for them each time it appears (the badge) and the history screen (the listing).

struct StoredHistory {
    explicit StoredHistory(int babies)
    {
        storeHistory(base.realm, base.files, base.documentsPath(), babies);
        // Opened after every baby was made: the badge looks for a newer one through the whole history.
        (void)base.userDefaults.setObject(DateTime::now(), UserDefaultsKey::lastHistoryOpenDate);
        manager = base.generationManager({
            .functions = nullptr,
            .documents = nullptr,
            .downloadPolicy = DownloadPolicy(base.folder.path()),
            .videoWriter = MorphingVideoWriter::makeDefault(),
            .drawPercent = [] { return 0; },
        });
    }

    ManagerFixture base;
    std::unique_ptr<BabyGenerationManager> manager;
};

// Argument: the stored babies.
void managerHistoryListing(benchmark::State& state)
{
    StoredHistory stored(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(stored.manager->getHistory());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(managerHistoryListing)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();

// Argument: the stored babies.
void managerHistoryBadge(benchmark::State& state)
{
    StoredHistory stored(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(stored.manager->shouldShowHistoryBadge());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(managerHistoryBadge)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
