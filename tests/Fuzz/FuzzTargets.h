#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

// The decoders that take outside bytes, each fed one input the way outside input reaches it. A target
// returns normally whatever the input is; a crash, a hang or a sanitizer report is a fault.
namespace FuzzTargets {

struct Target {
    const char* name; // also the name of its seed folder under tests/Fuzz/corpus/
    std::function<void(const QByteArray&)> run;
};

// JSON records (callable answers, the catalogue, remote configuration, stored values), the settings
// loader (over a scratch file in `scratchFolder`) and picture decoding.
std::vector<Target> all(const QString& scratchFolder);

// The seed inputs of a target, one a file.
std::vector<QByteArray> seeds(const QString& corpusFolder, const char* targetName);

// Random mutations of seed inputs: bit flips, bytes that matter to the decoders, cut, repeated and
// spliced ranges, and numbers and nesting at the edges of their ranges.
class Mutator {
public:
    explicit Mutator(std::uint32_t seed)
        : m_random(seed)
    {
    }

    QByteArray mutate(const std::vector<QByteArray>& seeds);

private:
    std::size_t below(std::size_t bound);

    std::mt19937 m_random;
};

} // namespace FuzzTargets
