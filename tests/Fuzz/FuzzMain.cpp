// Runs each fuzz target over its seed inputs, then over a bounded number of random mutations of them.
// Built with the sanitizers (make fuzz), a fault stops the run with the sanitizer's report; the input that
// caused it is written to fuzz-<target>-crash.bin in the current folder.
//
//   corvel_fuzz [--runs N] [--seed S] [--target json|settings|picture]

#include "Fuzz/FuzzTargets.h"
#include "Platform/Logging/LogLibrary.h"
#include "Platform/PlatformSet.h"
#include "Support/TestPaths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// What the decoders log about damaged input is not the fuzzer's concern.
class SilentLogLibrary final : public LogLibrary {
public:
    void write(LogLevel, const QString&, const SourceLocation&) override {}
};

const char* currentTarget = "";
QByteArray currentInput;

// Called by the sanitizer runtime as it stops the process on a report.
[[maybe_unused]] void keepCurrentInput()
{
    const std::string name = std::string("fuzz-") + currentTarget + "-crash.bin";
    if (std::FILE* file = std::fopen(name.c_str(), "wb")) {
        std::fwrite(currentInput.constData(), 1, std::size_t(currentInput.size()), file);
        std::fclose(file);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    long runs = 1000;
    std::uint32_t seed = 1;
    std::string only;
    for (int index = 1; index + 1 < argc; index += 2) {
        if (std::strcmp(argv[index], "--runs") == 0) {
            runs = std::stol(argv[index + 1]);
        } else if (std::strcmp(argv[index], "--seed") == 0) {
            seed = std::uint32_t(std::stoul(argv[index + 1]));
        } else if (std::strcmp(argv[index], "--target") == 0) {
            only = argv[index + 1];
        }
    }
    PlatformSet platform;
    platform.logLibrary = std::make_shared<SilentLogLibrary>();
    PlatformSet::install(std::move(platform));
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(keepCurrentInput);
#endif

    QTemporaryDir scratch;
    for (const auto& target : FuzzTargets::all(scratch.path())) {
        if (!only.empty() && only != target.name) {
            continue;
        }
        currentTarget = target.name;
        const std::vector<QByteArray> seeds = FuzzTargets::seeds(TestPaths::fuzzCorpus(), target.name);
        FuzzTargets::Mutator mutator(seed);
        QElapsedTimer timer;
        timer.start();
        for (const QByteArray& input : seeds) {
            currentInput = input;
            target.run(input);
        }
        for (long run = 0; run < runs; ++run) {
            currentInput = mutator.mutate(seeds);
            target.run(currentInput);
        }
        std::printf("%-8s %zu seeds + %ld mutated inputs, 0 crashes, %.1f s\n", target.name, seeds.size(), runs,
                    double(timer.elapsed()) / 1000.0);
        std::fflush(stdout);
    }
    return 0;
}
