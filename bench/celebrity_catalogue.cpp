// The catalogue download's decoding and store on the main thread, at the bounds of what is accepted and
// past them. Figures: time per iteration, and `peak_MB`, the resident memory the step adds above the
// downloaded body it starts from.

#include "BenchmarkMain.h"
#include "ManagerFixture.h"
#include "Managers/Celebrities/CelebritiesManager.h"
#include "Models/CodableCelebritiesDatabase.h"
#include "PeakMemory.h"

#include <benchmark/benchmark.h>

#include <cstddef>

namespace {

// `celebrities` of `picturesEach` pictures each, every picture with all its fields; each celebrity's
// description is as long as it takes to bring the document up to `targetBytes` (none when 0).
QByteArray catalogueDocument(std::size_t celebrities, std::size_t picturesEach, qsizetype targetBytes = 0)
{
    const auto build = [&](qsizetype descriptionBytes) {
        const QByteArray description(descriptionBytes, 'd');
        QByteArray document = R"({"celebrities": [)";
        for (std::size_t celebrity = 0; celebrity < celebrities; ++celebrity) {
            document += celebrity == 0 ? "" : ",";
            document += R"({"name": "Celebrity )" + QByteArray::number(qulonglong(celebrity)) +
                        R"(", "imgDescription": ")" + description + R"(", "imgs": [)";
            for (std::size_t picture = 0; picture < picturesEach; ++picture) {
                document += picture == 0 ? "" : ",";
                document += R"({"index": )" + QByteArray::number(qulonglong(picture)) +
                            R"(, "url": "https://pictures.content.test/celebrities/)" +
                            QByteArray::number(qulonglong(celebrity)) + "-" + QByteArray::number(qulonglong(picture)) +
                            R"(.jpg", "aestheticScore": 0.)" + QByteArray::number(qulonglong(picture % 10)) +
                            R"(, "license": {"author": "Photographer )" + QByteArray::number(qulonglong(picture)) +
                            R"(", "licenseName": "CC BY-SA 4.0"}})";
            }
            document += "]}";
        }
        return document + "]}";
    };
    QByteArray document = build(0);
    if (targetBytes > document.size()) {
        document = build((targetBytes - document.size()) / qsizetype(celebrities));
    }
    return document;
}

constexpr std::size_t maxCelebrities = CodableCelebritiesDatabase::maxCelebrities;
constexpr std::size_t picturesEach = CodableCelebritiesDatabase::maxPictures / maxCelebrities;
constexpr qsizetype maxBytes = CodableCelebritiesDatabase::maxDocumentBytes;

// The largest document accepted: every bound reached at once, decoded and stored in one transaction over
// the catalogue of the same size stored before.
void storeLargestAcceptedCatalogue(benchmark::State& state)
{
    ManagerFixture fixture;
    ParentsManager parents(fixture.realm, fixture.logger);
    CelebritiesManager manager({
        .realm = fixture.realm,
        .apiRequestManager = APIRequestManager(nullptr, QUrl(), fixture.logger),
        .userDefaultManager = fixture.userDefaults,
        .remoteConfig = fixture.remoteConfig,
        .parents = parents,
        .files = fixture.files,
        .pictureCache = nullptr,
        .downloadPolicy = DownloadPolicy(fixture.path(QStringLiteral("storage"))),
        .logger = fixture.logger,
    });
    const QByteArray document = catalogueDocument(maxCelebrities, picturesEach, maxBytes - 1024);
    manager.storeCelebritiesLocally(*CodableCelebritiesDatabase::decode(document));
    long peakKilobytes = 0;
    for (auto _ : state) {
        const PeakMemory memory;
        auto decoded = CodableCelebritiesDatabase::decode(document);
        if (!decoded) {
            state.SkipWithError(decoded.error().message.c_str());
            return;
        }
        manager.storeCelebritiesLocally(*decoded);
        peakKilobytes = std::max(peakKilobytes, memory.stopKilobytes());
    }
    if (manager.celebrities().size() != maxCelebrities) {
        state.SkipWithError("the catalogue was not stored whole");
    }
    state.counters["document_MB"] = double(document.size()) / 1e6;
    state.counters["peak_MB"] = double(peakKilobytes) / 1024.0;
}
BENCHMARK(storeLargestAcceptedCatalogue)->Unit(benchmark::kMillisecond)->Iterations(3);

// Refused documents: decoding stops at the bound, and nothing is stored. Argument: the case.
enum RefusedCase { oneCelebrityTooManyAtTheEnd, twentyThousandCelebrities, hugeCatalogue, onePictureTooMany };

QByteArray refusedDocument(RefusedCase refused)
{
    switch (refused) {
    case oneCelebrityTooManyAtTheEnd:
        // The costliest refusal: the whole document is read before its last celebrity passes the bound.
        return catalogueDocument(maxCelebrities + 1, picturesEach - 1, maxBytes - 1024);
    case twentyThousandCelebrities:
        return catalogueDocument(20'000, 2);
    case hugeCatalogue:
        // As many celebrities as the 62 MiB catalogue that held the launch 40 s, each with one picture.
        return catalogueDocument(461'539, 1);
    case onePictureTooMany:
        return catalogueDocument(1, CodableCelebritiesDatabase::maxPictures + 1);
    }
    return {};
}

void refuseCatalogue(benchmark::State& state)
{
    const QByteArray document = refusedDocument(RefusedCase(state.range(0)));
    long peakKilobytes = 0;
    for (auto _ : state) {
        const PeakMemory memory;
        const auto decoded = CodableCelebritiesDatabase::decode(document);
        if (decoded) {
            state.SkipWithError("the document was accepted");
            return;
        }
        peakKilobytes = std::max(peakKilobytes, memory.stopKilobytes());
    }
    state.counters["document_MB"] = double(document.size()) / 1e6;
    state.counters["peak_MB"] = double(peakKilobytes) / 1024.0;
}
BENCHMARK(refuseCatalogue)
    ->ArgName("case")
    ->Arg(oneCelebrityTooManyAtTheEnd)
    ->Arg(twentyThousandCelebrities)
    ->Arg(hugeCatalogue)
    ->Arg(onePictureTooMany)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
