// One 3-second morphing video of three photos, with and without the watermark, and the pair a variant
// writes one after the other, beside the time libx264 alone takes for the same 180 frames already drawn,
// the encoder with its file (muxing, the index moved to the front, the flush to disk) and the frames with
// the pictures' conversion alone. Each runs with a number of libx264 threads, shared out by frames (0) or
// by slices (1), on a number of processors (0: all of them), in one run so that the ratios compare; run it
// with --benchmark_repetitions=6 --benchmark_enable_random_interleaving=true on a shared machine. Photos come from
// $CORVEL_BENCH_PHOTOS (three JPEG files separated by ':'), else from the sample faces installed with dlib.
#include "BenchmarkMain.h"
#include "CoreLimit.h"
#include "Extensions/UIKit/MorphingFrameRenderer.h"
#include "Extensions/UIKit/MorphingVideoWriter.h"
#include "PeakMemory.h"
#include "Platform/Device/Console.h"
#include "Platform/Foundation/Resources.h"
#include "Platform/Logging/LogLibrary.h"
#include "Platform/Video/FfmpegVideoEncoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <sys/resource.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

namespace {

constexpr double durationSeconds = 3;

class SilentLog final : public LogLibrary {
public:
    void write(LogLevel, const QString& message, const SourceLocation&) override { lastMessage = message; }
    QString lastMessage;
};

class SilentConsole final : public Console {
public:
    void print(const QString&) override {}
    bool isErrorLoggingEnabled() const override { return false; }
    void logError(const QString&) override {}
};

std::vector<Image> photos()
{
    QStringList paths = qEnvironmentVariable("CORVEL_BENCH_PHOTOS").split(':', Qt::SkipEmptyParts);
    if (paths.isEmpty()) {
        const QString faces = QStringLiteral("/usr/share/doc/libdlib19.1/examples/faces/");
        // A large photo as a parent picks it, a second parent, and a baby-sized portrait.
        paths = {faces + "bald_guys.jpg", faces + "2008_002470.jpg", faces + "2009_004587.jpg"};
    }
    std::vector<Image> images;
    for (const QString& path : paths) {
        images.push_back(Image::load(path));
    }
    return images;
}

// The writer's own settings with `threads` libx264 threads, shared out by frames (0) or by slices (1).
H264Settings withThreads(std::int64_t threads, std::int64_t slices = 0)
{
    H264Settings settings;
    settings.threadCount = static_cast<int>(threads);
    settings.threading = slices != 0 ? H264Settings::Threading::slices : H264Settings::Threading::frames;
    return settings;
}

const VideoFormat videoFormat{.frameSize =
                                  QSize(MorphingVideoWriter::frameSidePixels, MorphingVideoWriter::frameSidePixels),
                              .framesPerSecond = MorphingVideoWriter::framesPerSecond};

// The 180 frames of the plain video, drawn beforehand.
std::vector<Yuv420Buffer> drawnFrames(const std::vector<Image>& images)
{
    const int frames = *MorphingVideoWriter::frameCount(durationSeconds);
    const MorphingFrameRenderer renderer(images, std::nullopt, videoFormat.frameSize);
    std::vector<Yuv420Buffer> drawn;
    for (int index = 0; index < frames; ++index) {
        Yuv420Buffer frame(videoFormat.frameSize);
        renderer.render(static_cast<double>(index) / frames, frame.frame());
        drawn.push_back(std::move(frame));
    }
    return drawn;
}

std::optional<Image> watermarkIf(bool wanted)
{
    return wanted ? std::optional(Image::decode(Resources::data("Images/watermarks.png"))) : std::nullopt;
}

bool skipWithoutPhotos(benchmark::State& state, const std::vector<Image>& images)
{
    if (std::ranges::any_of(images, &Image::isNull)) {
        state.SkipWithError("a photo cannot be loaded; set CORVEL_BENCH_PHOTOS");
        return true;
    }
    return false;
}

// The first video of a process also pays for loading and preparing the codec's and the muxer's code, which
// the cases run after it find done: each writer case writes one video before it is timed, so that its ratio
// to the encoder alone compares steady states wherever it runs in the file.
bool writeUntimed(benchmark::State& state, const MorphingVideoWriter& writer, const SilentLog& log,
                  const std::vector<Image>& images, const std::optional<Image>& watermark)
{
    const auto url = writer.write(QStringLiteral("warm-up"), images, watermark, durationSeconds);
    if (!url) {
        state.SkipWithError(log.lastMessage.toStdString().c_str());
        return false;
    }
    QFile::remove(url->toLocalFile());
    return true;
}

// Arguments: watermark, libx264 threads, slices, processors.
void BM_MorphingVideo(benchmark::State& state)
{
    const std::vector<Image> images = photos();
    if (skipWithoutPhotos(state, images)) {
        return;
    }
    const std::optional<Image> watermark = watermarkIf(state.range(0) != 0);
    QTemporaryDir documents;
    auto log = std::make_shared<SilentLog>();
    const MorphingVideoWriter writer(
        std::make_shared<FfmpegVideoEncoderFactory>(withThreads(state.range(1), state.range(2))),
        [&] { return std::optional(documents.path()); }, log, std::make_shared<SilentConsole>());
    const CoreLimit cores(static_cast<int>(state.range(3)));
    if (!writeUntimed(state, writer, *log, images, watermark)) {
        return;
    }
    int run = 0;
    long peakKilobytes = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        PeakMemory memory;
        const auto url = writer.write(QStringLiteral("video%1").arg(run++), images, watermark, durationSeconds);
        peakKilobytes = std::max(peakKilobytes, memory.stopKilobytes());
        if (!url) {
            state.SkipWithError(log->lastMessage.toStdString().c_str());
            return;
        }
        state.PauseTiming();
        bytes = QFileInfo(url->toLocalFile()).size();
        QFile::remove(url->toLocalFile());
        state.ResumeTiming();
    }
    state.counters["file_KB"] = static_cast<double>(bytes) / 1024;
    state.counters["peak_extra_MB"] = static_cast<double>(peakKilobytes) / 1024;
}

// The two videos of one variant, one after the other as the generation writes them. Arguments: libx264
// threads, slices, processors.
void BM_MorphingVideoPair(benchmark::State& state)
{
    const std::vector<Image> images = photos();
    if (skipWithoutPhotos(state, images)) {
        return;
    }
    const std::optional<Image> watermark = watermarkIf(true);
    QTemporaryDir documents;
    auto log = std::make_shared<SilentLog>();
    const MorphingVideoWriter writer(
        std::make_shared<FfmpegVideoEncoderFactory>(withThreads(state.range(0), state.range(1))),
        [&] { return std::optional(documents.path()); }, log, std::make_shared<SilentConsole>());
    const CoreLimit cores(static_cast<int>(state.range(2)));
    if (!writeUntimed(state, writer, *log, images, watermark)) {
        return;
    }
    int run = 0;
    for (auto _ : state) {
        ++run;
        const auto plain = writer.write(QStringLiteral("plain%1").arg(run), images, std::nullopt, durationSeconds);
        const auto marked = writer.write(QStringLiteral("marked%1").arg(run), images, watermark, durationSeconds);
        if (!plain || !marked) {
            state.SkipWithError(log->lastMessage.toStdString().c_str());
            return;
        }
        state.PauseTiming();
        QFile::remove(plain->toLocalFile());
        QFile::remove(marked->toLocalFile());
        state.ResumeTiming();
    }
}

long minorPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Writes the frames drawn beforehand as one video at path.
bool encodeDrawn(FfmpegVideoEncoderFactory& factory, const QString& path, std::vector<Yuv420Buffer>& drawn)
{
    auto encoder = factory.makeEncoder(path, videoFormat);
    bool written = encoder.has_value();
    for (std::size_t index = 0; written && index < drawn.size(); ++index) {
        std::optional<Yuv420Frame> buffer = (*encoder)->makeFrameBuffer();
        written = buffer && (*encoder)->appendFrame(drawn[index].frame(), static_cast<std::int64_t>(index));
    }
    return written && (*encoder)->finish();
}

// The encoder with its file, fed frames drawn beforehand: the writer's time without the drawing. Like the
// writer's cases it writes one video before it is timed. Arguments: libx264 threads, slices, processors.
void BM_EncoderWithFile(benchmark::State& state)
{
    const std::vector<Image> images = photos();
    if (skipWithoutPhotos(state, images)) {
        return;
    }
    std::vector<Yuv420Buffer> drawn = drawnFrames(images);
    QTemporaryDir documents;
    FfmpegVideoEncoderFactory factory(withThreads(state.range(0), state.range(1)));
    const CoreLimit cores(static_cast<int>(state.range(2)));
    const QString warmUp = QDir(documents.path()).filePath(QStringLiteral("warm-up.mp4"));
    if (!encodeDrawn(factory, warmUp, drawn)) {
        state.SkipWithError("the video could not be written");
        return;
    }
    QFile::remove(warmUp);
    const long faultsBefore = minorPageFaults();
    int run = 0;
    for (auto _ : state) {
        const QString path = QDir(documents.path()).filePath(QStringLiteral("video%1.mp4").arg(run++));
        if (!encodeDrawn(factory, path, drawn)) {
            state.SkipWithError("the video could not be written");
            return;
        }
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
    }
    // The memory a video touches afresh: a later video that finds the last one's memory still mapped
    // faults a few hundred pages, one that maps it again some thousands.
    state.counters["page_faults"] =
        benchmark::Counter(static_cast<double>(minorPageFaults() - faultsBefore), benchmark::Counter::kAvgIterations);
}

// libx264 alone, fed the same frames already drawn. Arguments: preset index (2 = veryfast), constant rate
// factor, libx264 threads, slices, processors; the rest of the writer's settings. It runs under the allocator
// settings the writer's process has, whichever case ran first, so that both pay the same for libx264's memory.
void BM_EncoderAlone(benchmark::State& state)
{
    FfmpegVideoEncoderFactory::reuseMemoryAcrossVideos();
    const std::vector<Image> images = photos();
    if (skipWithoutPhotos(state, images)) {
        return;
    }
    std::vector<AVFrame*> converted;
    for (Yuv420Buffer& drawn : drawnFrames(images)) {
        AVFrame* frame = av_frame_alloc();
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = videoFormat.frameSize.width();
        frame->height = videoFormat.frameSize.height();
        av_frame_get_buffer(frame, 0);
        const Yuv420Frame source = drawn.frame();
        for (int plane = 0; plane < Yuv420Frame::planeCount; ++plane) {
            for (int y = 0; y < source.planeSize(plane).height(); ++y) {
                std::memcpy(frame->data[plane] + static_cast<std::ptrdiff_t>(y) * frame->linesize[plane],
                            source.row(plane, y), static_cast<std::size_t>(source.planeSize(plane).width()));
            }
        }
        frame->pts = static_cast<std::int64_t>(converted.size());
        converted.push_back(frame);
    }

    static const char* presets[] = {"ultrafast", "superfast", "veryfast", "faster", "fast", "medium"};
    H264Settings settings = withThreads(state.range(2), state.range(3));
    settings.preset = QString::fromLatin1(presets[state.range(0)]);
    settings.constantRateFactor = static_cast<int>(state.range(1));
    av_log_set_level(AV_LOG_ERROR);
    const CoreLimit cores(static_cast<int>(state.range(4)));
    AVPacket* packet = av_packet_alloc();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        AVCodecContext* context = avcodec_alloc_context3(codec);
        context->width = videoFormat.frameSize.width();
        context->height = videoFormat.frameSize.height();
        context->time_base = AVRational{1, videoFormat.framesPerSecond};
        context->framerate = AVRational{videoFormat.framesPerSecond, 1};
        context->pix_fmt = AV_PIX_FMT_YUV420P;
        context->thread_count = settings.threadCount;
        context->thread_type =
            settings.threading == H264Settings::Threading::slices ? FF_THREAD_SLICE : FF_THREAD_FRAME;
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        av_opt_set(context->priv_data, "preset", settings.preset.toUtf8().constData(), 0);
        av_opt_set_double(context->priv_data, "crf", settings.constantRateFactor, 0);
        av_opt_set(context->priv_data, "x264-params", settings.x264Parameters.toUtf8().constData(), 0);
        avcodec_open2(context, codec, nullptr);
        bytes = 0;
        for (std::size_t index = 0; index <= converted.size(); ++index) {
            avcodec_send_frame(context, index < converted.size() ? converted[index] : nullptr);
            while (avcodec_receive_packet(context, packet) == 0) {
                bytes += packet->size;
                av_packet_unref(packet);
            }
        }
        avcodec_free_context(&context);
    }
    av_packet_free(&packet);
    for (AVFrame* frame : converted) {
        av_frame_free(&frame);
    }
    state.counters["stream_KB"] = static_cast<double>(bytes) / 1024;
}

// The frames of the watermarked video with the conversion of its pictures, for the share they add to the
// encoder's time: the renderer is made anew each time, as each video makes its own.
void BM_FramesAndConversion(benchmark::State& state)
{
    const std::vector<Image> images = photos();
    if (skipWithoutPhotos(state, images)) {
        return;
    }
    const std::optional<Image> watermark = watermarkIf(true);
    const int frames = *MorphingVideoWriter::frameCount(durationSeconds);
    Yuv420Buffer frame(videoFormat.frameSize);
    for (auto _ : state) {
        const MorphingFrameRenderer renderer(images, watermark, videoFormat.frameSize);
        for (int index = 0; index < frames; ++index) {
            renderer.render(static_cast<double>(index) / frames, frame.frame());
            benchmark::DoNotOptimize(frame.row(0, 0));
            benchmark::ClobberMemory();
        }
    }
}

// One processor with one libx264 thread, then 2 and 4 of each, then 4 threads on every processor there is;
// each with frame threads and, past one thread, with sliced threads.
void onOneTwoAndFourProcessors(benchmark::internal::Benchmark* benchmark, std::vector<std::int64_t> leading)
{
    for (const auto& [threads, processors] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{4, 4}, std::pair{4, 0}}) {
        for (const int slices : {0, 1}) {
            if (slices == 1 && threads == 1) {
                continue;
            }
            std::vector<std::int64_t> arguments = leading;
            arguments.insert(arguments.end(), {threads, slices, processors});
            benchmark->Args(arguments);
        }
    }
}

BENCHMARK(BM_MorphingVideo)
    ->ArgNames({"watermark", "threads", "slices", "cores"})
    ->Apply([](auto* benchmark) { onOneTwoAndFourProcessors(benchmark, {0}); }) -> Args({1, 1, 0, 1})
        -> Args({1, 4, 0, 4}) -> Iterations(3) -> Unit(benchmark::kMillisecond) -> MeasureProcessCPUTime()
            -> UseRealTime();
BENCHMARK(BM_MorphingVideoPair)
    ->ArgNames({"threads", "slices", "cores"})
    ->Args({1, 0, 1})
    ->Args({4, 0, 4})
    ->Args({4, 1, 4})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_EncoderWithFile)
    ->ArgNames({"threads", "slices", "cores"})
    ->Apply([](auto* benchmark) { onOneTwoAndFourProcessors(benchmark, {}); }) -> Iterations(3)
        -> Unit(benchmark::kMillisecond) -> MeasureProcessCPUTime() -> UseRealTime();
BENCHMARK(BM_EncoderAlone)
    ->ArgNames({"preset", "crf", "threads", "slices", "cores"})
    ->Apply([](auto* benchmark) {
        onOneTwoAndFourProcessors(benchmark, {2, 26});
    }) -> Args({1, 26, 1, 0, 1}) -> Args({2, 23, 1, 0, 1}) -> Args({3, 26, 1, 0, 1}) -> Iterations(3)
        -> Unit(benchmark::kMillisecond) -> MeasureProcessCPUTime() -> UseRealTime();
BENCHMARK(BM_FramesAndConversion)->Iterations(3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
