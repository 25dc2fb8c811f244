// What the start-up's main thread spends on the local remote configuration before the first fetch: the
// construction of its source over a file at the size limit. Figure: time per construction on the calling
// thread; the file's read and digest that it starts run on the global queue and are waited for outside
// the timing.

#include "BenchmarkMain.h"
#include "Platform/LocalBackend/LocalRemoteConfigSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

namespace {

// A configuration of many keys, just under the size limit.
QByteArray largestConfiguration()
{
    QByteArray document = "{";
    for (int key = 0; document.size() < LocalRemoteConfigSource::maxFileBytes - 256; ++key) {
        document +=
            (key == 0 ? "\"key_" : ",\"key_") + QByteArray::number(key) + R"(": "a remote value of some length")";
    }
    return document + "}";
}

void constructOverTheLargestFile(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("remote-config.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(largestConfiguration()) < 0) {
        state.SkipWithError("the configuration file cannot be written");
        return;
    }
    file.close();
    for (auto _ : state) {
        auto source = std::make_unique<LocalRemoteConfigSource>(path);
        state.PauseTiming();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        source.reset();
        state.ResumeTiming();
    }
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(constructOverTheLargestFile)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
