// The local backend's document database: writes per second while one listener follows the collection,
// and the time from a write on a worker thread to the listener's callback on the main thread.
#include "BenchmarkMain.h"
#include "Platform/LocalBackend/LocalDocumentDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

void drainMainQueue()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Writes into a collection of `state.range(0)` documents that one listener follows.
void WritesWithOneListener(benchmark::State& state)
{
    QTemporaryDir folder;
    auto database = LocalDocumentDatabase::open(QDir(folder.path()).filePath("documents.sqlite"));
    const int collectionSize = static_cast<int>(state.range(0));
    for (int index = 0; index < collectionSize; ++index) {
        (void)database->setDocument(QStringLiteral("generations/seed%1").arg(index), {{"index", index}});
    }
    std::atomic<int> snapshots = 0;
    auto registration = database->addSnapshotListener(DocumentQuery{"generations"}, [&](auto) { ++snapshots; });
    int write = 0;
    for (auto _ : state) {
        (void)database->setDocument(QStringLiteral("generations/doc%1").arg(write % 50), {{"write", write}});
        ++write;
        drainMainQueue();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["snapshots_per_write"] = static_cast<double>(snapshots) / static_cast<double>(write);
    registration.remove();
}

// A worker thread writes; the time runs until the listener sees that write on the main thread.
void WorkerWriteToMainListenerLatency(benchmark::State& state)
{
    QTemporaryDir folder;
    auto database = LocalDocumentDatabase::open(QDir(folder.path()).filePath("documents.sqlite"));
    std::atomic<int> seenWrite = -1;
    auto registration = database->addDocumentListener("generations/g1", [&](auto snapshot) {
        if (snapshot && snapshot->exists) {
            seenWrite = snapshot->data.value("write", -1);
        }
    });
    int write = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::unique_ptr<QThread> writer(QThread::create([&, write] {
            (void)database->setDocument("generations/g1", {{"write", write}});
        }));
        writer->start();
        while (seenWrite != write) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        writer->wait();
        ++write;
    }
    registration.remove();
}

} // namespace

BENCHMARK(WritesWithOneListener)->Arg(10)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(WorkerWriteToMainListenerLatency)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return runBenchmarks<QCoreApplication>(argc, argv);
}
