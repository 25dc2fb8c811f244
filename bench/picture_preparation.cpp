// Preparing a phone photo for upload: decode a 4032 x 3024 JPEG, make it upright, resize it to at most
// 520 points and compress it towards 200 KB. Each step is timed on its own; "encodes" counts the JPEG
// encodings of the compression.
#include "BenchmarkMain.h"
#include "Extensions/UIKit/UIImagePreparation.h"
#include "Platform/PlatformSet.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <atomic>

namespace {

// Counts the JPEG encodings that the compression logs.
class EncodeCountingLog final : public LogLibrary {
public:
    // Recognises an encoding by the opening words of its message, so a message reworded in the
    // compression drops out of the count without any error. Other messages are ignored and nothing
    // is printed.
    void write(LogLevel, const QString& message, const SourceLocation&) override
    {
        if (message.startsWith("Let's compress") || message.startsWith("Image can be more compressed") ||
            message.startsWith("Image has reached its final size")) {
            ++encodes;
        }
    }
    // Atomic, so that messages logged from several threads at once would all be counted.
    std::atomic<int> encodes = 0;
};

// One shared object: main installs it as the platform's log and CompressTo200KB reads its count.
// With a second instance there, the count read would stay at zero.
std::shared_ptr<EncodeCountingLog> countingLog = std::make_shared<EncodeCountingLog>();

// The order matters: the benchmarks cast their argument to this type, so 0 must stay the plain
// photo and 1 the high-detail picture.
enum class Content { plainPhoto, highDetail };

// A plain photo: soft gradients and shapes with light sensor noise. High detail: every pixel random, so it
// stays above 200 KB at full quality even at 520 points.
QImage makeBitmap(Content content)
{
    QImage bitmap(4032, 3024, QImage::Format_RGB32);
    // A fixed seed, so that runs draw the same random sequence and their figures can be compared.
    QRandomGenerator random(7);
    if (content == Content::highDetail) {
        for (int y = 0; y < bitmap.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
            for (int x = 0; x < bitmap.width(); ++x) {
                // One draw below 0x1000000 fills the red, green and blue bytes together; the top
                // byte is set to 0xff because Format_RGB32 expects it so.
                line[x] = 0xff000000 | random.bounded(0x1000000u);
            }
        }
        return bitmap;
    }
    QPainter painter(&bitmap);
    QLinearGradient sky(0, 0, 0, bitmap.height());
    sky.setColorAt(0, QColor(120, 170, 230));
    sky.setColorAt(1, QColor(230, 200, 160));
    painter.fillRect(bitmap.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int shape = 0; shape < 40; ++shape) {
        painter.setBrush(QColor::fromHsv(random.bounded(360), 120, 200));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPoint(random.bounded(4032), random.bounded(3024)), 150 + random.bounded(300),
                            150 + random.bounded(300));
    }
    // Ends the painting before the pixels are written directly, as an image must not be changed
    // under an active painter.
    painter.end();
    for (int y = 0; y < bitmap.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
        for (int x = 0; x < bitmap.width(); ++x) {
            // The draw is 0 to 8, so the grain runs from -4 to 4.
            const int grain = static_cast<int>(random.bounded(9u)) - 4;
            // The same grain goes to all three channels, which changes the brightness and hardly
            // the tint. qRgb keeps only the low eight bits of a channel, so without the clamp a
            // 258 would become 2.
            line[x] = qRgb(std::clamp(qRed(line[x]) + grain, 0, 255), std::clamp(qGreen(line[x]) + grain, 0, 255),
                           std::clamp(qBlue(line[x]) + grain, 0, 255));
        }
    }
    return bitmap;
}

QByteArray photoJpeg(Content content)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(92);
    writer.write(makeBitmap(content));
    return jpeg;
}

const QByteArray& photo(Content content)
{
    // Both JPEGs are made on the first call, whichever is asked for, and then kept to the end of
    // the program, so the returned reference stays valid.
    static const QByteArray plain = photoJpeg(Content::plainPhoto);
    static const QByteArray detailed = photoJpeg(Content::highDetail);
    return content == Content::plainPhoto ? plain : detailed;
}

// A phone photo taken upright is stored sideways with a "right" orientation.
Image sidewaysPhoto(Content content)
{
    // Only the orientation is attached here; the pixels stay as decoded, which leaves the turning
    // to fixedOrientation.
    return Image(Image::decode(photo(content)).bitmap(), ImageOrientation::right);
}

void Decode(benchmark::State& state)
{
    const auto content = static_cast<Content>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Image::decode(photo(content)));
    }
    state.counters["jpeg_KB"] = static_cast<double>(photo(content).size()) / 1000.0;
}

void MakeUpright(benchmark::State& state)
{
    // Prepared before the loop, so that decoding is not part of the time for turning.
    const Image image = sidewaysPhoto(static_cast<Content>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(UIImage::fixedOrientation(image));
    }
}

void ResizeTo520(benchmark::State& state)
{
    const Image upright = UIImage::fixedOrientation(sidewaysPhoto(static_cast<Content>(state.range(0))));
    for (auto _ : state) {
        benchmark::DoNotOptimize(UIImage::resizeIfNeeded(upright, 520));
    }
}

void CompressTo200KB(benchmark::State& state)
{
    // Turned and resized outside the loop: the time and the count cover the compression alone.
    const Image resized =
        UIImage::resizeIfNeeded(UIImage::fixedOrientation(sidewaysPhoto(static_cast<Content>(state.range(0)))), 520);
    std::optional<QByteArray> data;
    // The log is shared and the library may run this function several times while it settles the
    // number of iterations, so counts of earlier runs have to be cleared.
    countingLog->encodes = 0;
    for (auto _ : state) {
        data = UIImage::compressed(resized, 200);
    }
    // Encodings per compression: 12 counted over 4 iterations give 3.
    state.counters["encodes"] = static_cast<double>(countingLog->encodes) / static_cast<double>(state.iterations());
    state.counters["result_KB"] = data ? static_cast<double>(data->size()) / 1000.0 : 0.0;
}

void WholePreparation(benchmark::State& state)
{
    const auto content = static_cast<Content>(state.range(0));
    for (auto _ : state) {
        // Decoding belongs to the timing here, unlike in the benchmarks of the later steps, and
        // each fresh bitmap needs its orientation set again.
        const Image decoded = Image(Image::decode(photo(content)).bitmap(), ImageOrientation::right);
        benchmark::DoNotOptimize(
            UIImage::compressed(UIImage::resizeIfNeeded(UIImage::fixedOrientation(decoded), 520), 200));
    }
}

} // namespace

// Argument 0: plain photo; 1: high-detail picture.
BENCHMARK(Decode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MakeUpright)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ResizeTo520)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CompressTo200KB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(WholePreparation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, [] {
        // The preparation only logs: the other surfaces stay empty.
        PlatformSet platform;
        // Must be the object CompressTo200KB reads, not a new log.
        platform.logLibrary = countingLog;
        platform.console = std::make_shared<StandardConsole>();
        PlatformSet::install(std::move(platform));
    });
}
