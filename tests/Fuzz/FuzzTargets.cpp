/*
 * Feeds arbitrary bytes to the JSON, settings and picture decoders and produces the bytes to feed
 * them. A caller takes the targets from all(), loads a target's corpus with seeds(), runs those
 * inputs, then runs what Mutator::mutate derives from them. Decoded results are thrown away, since
 * a target looks for crashes and not for wrong values. The settings target goes through a file on
 * disk, while the other two work in memory.
 */
#include "Fuzz/FuzzTargets.h"

#include "Managers/UserDefaultsManager.h"
#include "Models/CodableCelebritiesDatabase.h"
#include "Models/GenerateBabyResponse.h"
#include "Platform/Backend/RemoteConfigSource.h"
#include "Platform/Foundation/Image.h"
#include "Platform/Json/JsonCoder.h"
#include "Platform/Settings/SettingsStore.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <array>

namespace FuzzTargets {

namespace {

// Record decoding and dump need a parsed document, so they run only when the strict parse
// succeeds. The decoders after it take the raw bytes and therefore also see input that the strict
// parse refused.
void jsonRecords(const QByteArray& input)
{
    if (const auto parsed = StrictJson::parse(input)) {
        (void)StrictJson::decodeRecord<GenerateBabyResponse>(*parsed);
        (void)parsed->dump();
    }
    (void)CodableCelebritiesDatabase::decode(input);
    (void)parseRemoteConfigDocument(input);
    (void)JsonDecoder::decode<Date>(input);
    (void)JsonDecoder::decode<qint64>(input);
    (void)JsonDecoder::decode<int>(input);
    (void)JsonDecoder::decode<std::vector<QString>>(input);
}

void settingsLoader(const QByteArray& input, const QString& path)
{
    // Both files of the previous input go first, so each run starts from the same state and
    // depends on its own bytes alone.
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".corrupt"));
    {
        // The inner scope closes the file, which flushes the bytes before the store opens the same
        // path.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            return;
        }
        file.write(input);
    }
    const auto store = std::make_shared<SettingsStore>(path);
    // Each key is read as all four types, so a value stored with another type than the one asked
    // for is exercised too.
    for (const char* key : {"appInstalled", "fullFlowCounter", "celebrityVersion", "a"}) {
        (void)store->boolValue(key);
        (void)store->integer(key);
        (void)store->string(key);
        (void)store->data(key);
    }
    const UserDefaultsManager defaults(store);
    (void)defaults.getObject<Date>(UserDefaultsKey::appInstalledDate);
    (void)defaults.getObject<std::vector<QString>>(UserDefaultsKey::firstTimeAdjustEvents);
}

void pictureDecoding(const QByteArray& input)
{
    const Image picture = Image::decode(input);
    if (!picture.isNull()) {
        (void)picture.size();
        (void)picture.uprightBitmap();
    }
}

} // namespace

std::vector<Target> all(const QString& scratchFolder)
{
    const QString settingsPath = QDir(scratchFolder).filePath(QStringLiteral("settings.json"));
    return {
        {"json", jsonRecords},
        {"settings", [settingsPath](const QByteArray& input) { settingsLoader(input, settingsPath); }},
        {"picture", pictureDecoding},
    };
}

// Files are read in name order because the mutator picks seeds by index: a stable order keeps a
// given random seed repeatable. Files that do not open are skipped, and a missing folder gives an
// empty list.
std::vector<QByteArray> seeds(const QString& corpusFolder, const char* targetName)
{
    std::vector<QByteArray> inputs;
    const QDir folder(QDir(corpusFolder).filePath(QString::fromLatin1(targetName)));
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly)) {
            inputs.push_back(file.readAll());
        }
    }
    return inputs;
}

// Draws uniformly from 0 to bound - 1. A bound of 0 is answered separately, since 0 - 1 would wrap
// to the largest size_t.
std::size_t Mutator::below(std::size_t bound)
{
    return bound == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, bound - 1)(m_random);
}

QByteArray Mutator::mutate(const std::vector<QByteArray>& seeds)
{
    static constexpr std::size_t maxInputBytes = 256 * 1024;
    // The first four sit at the 64-bit limits: the largest unsigned value, one above it, one above
    // the largest signed value and one below the smallest.
    static const std::array<QByteArray, 12> edgeTexts{"18446744073709551615",
                                                      "18446744073709551616",
                                                      "9223372036854775808",
                                                      "-9223372036854775809",
                                                      "4294967296",
                                                      "1e300",
                                                      "-1e400",
                                                      "NaN",
                                                      "\"\\u0000\"",
                                                      "null",
                                                      "\"kind\"",
                                                      "\"value\""};
    static constexpr std::array<char, 10> edgeBytes{'\0', '\xff', '[', ']', '{', '}', '"', '\\', '9', ','};

    QByteArray input = seeds.empty() ? QByteArray() : seeds[below(seeds.size())];
    const std::size_t steps = 1 + below(4);
    for (std::size_t step = 0; step < steps; ++step) {
        // The position may equal the size, which lets insertions append. The single-byte cases
        // wrap it instead: with 5 bytes, position 5 changes byte 0.
        const auto at = static_cast<qsizetype>(below(std::size_t(input.size()) + 1));
        // The span may run past the end, where remove and mid clip it: with 10 bytes, position 8
        // and span 5, only 2 bytes are affected.
        const auto span = static_cast<qsizetype>(1 + below(std::min<std::size_t>(64, std::size_t(input.size()) + 1)));
        switch (below(8)) {
        case 0:
            if (!input.isEmpty()) {
                input[at % input.size()] ^= char(1 << below(8));
            }
            break;
        case 1:
            if (!input.isEmpty()) {
                input[at % input.size()] = edgeBytes[below(edgeBytes.size())];
            }
            break;
        case 2:
            input.insert(at, edgeTexts[below(edgeTexts.size())]);
            break;
        case 3:
            input.remove(at, span);
            break;
        case 4:
            input.insert(at, input.mid(at, span));
            break;
        case 5:
            if (!seeds.empty()) {
                const QByteArray& other = seeds[below(seeds.size())];
                // Joins the head of this input to the tail of a randomly chosen seed; either part
                // may be empty.
                input = input.left(at) + other.mid(qsizetype(below(std::size_t(other.size()) + 1)));
            }
            break;
        case 6: {
            const auto depth = qsizetype(1 + below(200));
            // Adds 1 to 200 opening brackets with nothing to close them, which drives nesting
            // depth in the parsers.
            input.insert(at, QByteArray(depth, below(2) == 0 ? '[' : '{'));
            break;
        }
        default:
            for (qsizetype index = at; index < std::min(input.size(), at + span); ++index) {
                input[index] = char(below(256));
            }
            break;
        }
    }
    // Applied once after the last step, so the input may pass the limit in between but the result
    // never exceeds 262144 bytes.
    input.truncate(qsizetype(maxInputBytes));
    return input;
}

} // namespace FuzzTargets
