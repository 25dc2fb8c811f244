// One 3-second morphing video of three photos, with and without the watermark, beside the time libx264
// alone takes for the same 180 frames already in yuv420p. Photos come from $CORVEL_BENCH_PHOTOS (three
// JPEG files separated by ':'), else from the sample faces installed with dlib.
#include "Extensions/UIKit/MorphingFrameRenderer.h"
#include "Extensions/UIKit/MorphingVideoWriter.h"
#include "Platform/Console.h"
#include "Platform/Logging/LogLibrary.h"
#include "Platform/Resources.h"
#include "Platform/Video/FfmpegVideoEncoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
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

long statusKilobytes(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':')) {
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLong();
        }
    }
    return 0;
}

// The highest resident memory above the starting level while it lives: the kernel's high-water mark is
// reset at the start, so no sampling thread competes for the one core.
class PeakMemory {
public:
    PeakMemory()
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly)) {
            clear.write("5");
        }
        m_baseline = statusKilobytes("VmRSS");
    }
    long stopKilobytes() const { return std::max(0L, statusKilobytes("VmHWM") - m_baseline); }

private:
    long m_baseline = 0;
};

H264Settings settingsFrom(const benchmark::State& state)
{
    static const char* presets[] = {"ultrafast", "superfast", "veryfast", "faster", "fast", "medium"};
    H264Settings settings;
    settings.preset = QString::fromLatin1(presets[state.range(0)]);
    settings.constantRateFactor = static_cast<int>(state.range(1));
    return settings;
}

void BM_MorphingVideo(benchmark::State& state)
{
    const std::vector<Image> images = photos();
    for (const Image& image : images) {
        if (image.isNull()) {
            state.SkipWithError("a photo cannot be loaded; set CORVEL_BENCH_PHOTOS");
            return;
        }
    }
    const std::optional<Image> watermark =
        state.range(2) ? std::optional(Image::decode(Resources::data("Images/watermarks.png"))) : std::nullopt;
    QTemporaryDir documents;
    auto log = std::make_shared<SilentLog>();
    const MorphingVideoWriter writer(
        std::make_shared<FfmpegVideoEncoderFactory>(settingsFrom(state)),
        [&] { return std::optional(documents.path()); }, log, std::make_shared<SilentConsole>());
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

// libx264 alone, fed the same frames already converted, with the writer's codec settings.
void BM_EncoderAlone(benchmark::State& state)
{
    const std::vector<Image> images = photos();
    const VideoFormat format;
    const int frames = *MorphingVideoWriter::frameCount(durationSeconds);
    const MorphingFrameRenderer renderer(images, std::nullopt, format.frameSize);
    SwsContext* converter =
        sws_getContext(512, 512, AV_PIX_FMT_BGRA, 512, 512, AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
    std::vector<AVFrame*> converted;
    QImage rgb(format.frameSize, QImage::Format_RGB32);
    for (int index = 0; index < frames; ++index) {
        renderer.render(static_cast<double>(index) / frames, rgb);
        AVFrame* frame = av_frame_alloc();
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = 512;
        frame->height = 512;
        av_frame_get_buffer(frame, 0);
        const uint8_t* planes[] = {rgb.constBits()};
        const int strides[] = {static_cast<int>(rgb.bytesPerLine())};
        sws_scale(converter, planes, strides, 0, 512, frame->data, frame->linesize);
        frame->pts = index;
        converted.push_back(frame);
    }
    sws_freeContext(converter);

    const H264Settings settings = settingsFrom(state);
    av_log_set_level(AV_LOG_ERROR);
    AVPacket* packet = av_packet_alloc();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        AVCodecContext* context = avcodec_alloc_context3(codec);
        context->width = 512;
        context->height = 512;
        context->time_base = AVRational{1, format.framesPerSecond};
        context->framerate = AVRational{format.framesPerSecond, 1};
        context->pix_fmt = AV_PIX_FMT_YUV420P;
        context->thread_count = settings.threadCount;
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

// Frame making and colour conversion alone, for the share they add to the encoder's time.
void BM_FramesAndConversion(benchmark::State& state)
{
    const std::vector<Image> images = photos();
    const std::optional<Image> watermark = Image::decode(Resources::data("Images/watermarks.png"));
    const int frames = *MorphingVideoWriter::frameCount(durationSeconds);
    SwsContext* converter =
        sws_getContext(512, 512, AV_PIX_FMT_BGRA, 512, 512, AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
    AVFrame* yuv = av_frame_alloc();
    yuv->format = AV_PIX_FMT_YUV420P;
    yuv->width = 512;
    yuv->height = 512;
    av_frame_get_buffer(yuv, 0);
    QImage rgb(512, 512, QImage::Format_RGB32);
    for (auto _ : state) {
        const MorphingFrameRenderer renderer(images, watermark, rgb.size());
        for (int index = 0; index < frames; ++index) {
            renderer.render(static_cast<double>(index) / frames, rgb);
            const uint8_t* planes[] = {rgb.constBits()};
            const int strides[] = {static_cast<int>(rgb.bytesPerLine())};
            sws_scale(converter, planes, strides, 0, 512, yuv->data, yuv->linesize);
        }
        benchmark::DoNotOptimize(yuv->data[0][0]);
    }
    av_frame_free(&yuv);
    sws_freeContext(converter);
}

// Arguments: preset index (2 = veryfast), constant rate factor, watermark; the rest of the writer's settings.
BENCHMARK(BM_MorphingVideo)->Args({2, 26, 0})->Args({2, 26, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncoderAlone)
    ->Args({1, 26})
    ->Args({2, 23})
    ->Args({2, 26})
    ->Args({3, 26})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FramesAndConversion)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
