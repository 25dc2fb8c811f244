#include "Platform/Video/FfmpegVideoEncoder.h"

#include "Platform/Foundation/FileSystem.h"
#include "Platform/Media/FfmpegLibraryLog.h"
#include "Platform/Video/FfmpegHandles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstring>
#include <optional>

#include <malloc.h>
#include <unistd.h>

namespace {

QString describe(int errorCode)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(errorCode, text, sizeof text);
    return QString::fromUtf8(text);
}

struct FormatContextDeleter {
    void operator()(AVFormatContext* context) const
    {
        if (context->pb) {
            avio_closep(&context->pb);
        }
        avformat_free_context(context);
    }
};

// The caller draws each frame straight into the codec's own yuv420p frame, which is then encoded and muxed on
// the caller's thread. libx264 copies a frame in as it takes it and encodes on its own threads, so the next
// frame is drawn while it works; a frame costs far less to draw than to encode, so a thread of our own
// between the two would add hand-overs and gain nothing.
class FfmpegVideoEncoder final : public VideoEncoder {
public:
    FfmpegVideoEncoder(QString path, VideoFormat format)
        : m_path(std::move(path))
        , m_format(format)
        , m_temporaryFile(m_path + QStringLiteral(".XXXXXX.partial"))
    {
    }

    // The partial file goes with the temporary file object unless it was linked into place.
    ~FfmpegVideoEncoder() override = default;

    bool open(const H264Settings& settings)
    {
        if (!m_temporaryFile.open()) {
            return fail(m_temporaryFile.errorString());
        }
        // A temporary file is private to its owner; the finished video is an ordinary document.
        m_temporaryFile.setPermissions(FileSystem::newFilePermissions());
        const QByteArray temporaryPath = QFile::encodeName(m_temporaryFile.fileName());

        AVFormatContext* formatContext = nullptr;
        int result = avformat_alloc_output_context2(&formatContext, nullptr, "mp4", temporaryPath.constData());
        if (result < 0) {
            return fail(describe(result));
        }
        m_formatContext.reset(formatContext);

        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        if (!codec) {
            return fail(QStringLiteral("libx264 is not available"));
        }
        m_codecContext.reset(avcodec_alloc_context3(codec));
        AVCodecContext* context = m_codecContext.get();
        context->width = m_format.frameSize.width();
        context->height = m_format.frameSize.height();
        context->time_base = AVRational{1, m_format.framesPerSecond};
        context->framerate = AVRational{m_format.framesPerSecond, 1};
        context->pix_fmt = AV_PIX_FMT_YUV420P;
        context->thread_count = settings.threadCount;
        context->thread_type =
            settings.threading == H264Settings::Threading::slices ? FF_THREAD_SLICE : FF_THREAD_FRAME;
        // The frames' colours, as Yuv420Frame defines them; tell players so.
        context->chroma_sample_location = AVCHROMA_LOC_CENTER;
        context->color_range = AVCOL_RANGE_MPEG;
        context->colorspace = AVCOL_SPC_SMPTE170M;
        context->color_primaries = AVCOL_PRI_SMPTE170M;
        context->color_trc = AVCOL_TRC_SMPTE170M;
        if (m_formatContext->oformat->flags & AVFMT_GLOBALHEADER) {
            context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        av_opt_set(context->priv_data, "preset", settings.preset.toUtf8().constData(), 0);
        av_opt_set_double(context->priv_data, "crf", settings.constantRateFactor, 0);
        av_opt_set(context->priv_data, "x264-params", settings.x264Parameters.toUtf8().constData(), 0);
        if ((result = avcodec_open2(context, codec, nullptr)) < 0) {
            return fail(describe(result));
        }

        m_stream = avformat_new_stream(m_formatContext.get(), nullptr);
        if (!m_stream || (result = avcodec_parameters_from_context(m_stream->codecpar, context)) < 0) {
            return fail(QStringLiteral("cannot add the video stream"));
        }
        m_stream->time_base = context->time_base;
        m_stream->avg_frame_rate = context->framerate;

        if ((result = avio_open(&m_formatContext->pb, temporaryPath.constData(), AVIO_FLAG_WRITE)) < 0) {
            return fail(describe(result));
        }
        AVDictionary* options = nullptr;
        av_dict_set(&options, "movflags", "+faststart", 0);
        result = avformat_write_header(m_formatContext.get(), &options);
        av_dict_free(&options);
        if (result < 0) {
            return fail(describe(result));
        }

        m_packet.reset(av_packet_alloc());
        if (!m_packet) {
            return fail(QStringLiteral("out of memory"));
        }
        m_frame.reset(av_frame_alloc());
        if (!m_frame) {
            return fail(QStringLiteral("out of memory"));
        }
        m_frame->format = AV_PIX_FMT_YUV420P;
        m_frame->width = context->width;
        m_frame->height = context->height;
        if ((result = av_frame_get_buffer(m_frame.get(), 0)) < 0) {
            return fail(describe(result));
        }
        return true;
    }

    std::optional<Yuv420Frame> makeFrameBuffer() override
    {
        if (m_finished || !makeWritable()) {
            return std::nullopt;
        }
        return view();
    }

    bool appendFrame(const Yuv420Frame& frame, std::int64_t frameIndex) override
    {
        if (m_finished || frame.size != m_format.frameSize) {
            return fail(QStringLiteral("frame %1 is not a %2x%3 frame")
                            .arg(frameIndex)
                            .arg(m_format.frameSize.width())
                            .arg(m_format.frameSize.height()));
        }
        // A frame drawn in memory of the caller's own is copied into the codec's.
        if (frame.planes[0] != m_frame->data[0]) {
            if (!makeWritable()) {
                return false;
            }
            copyPixels(frame, view());
        }
        m_frame->pts = frameIndex;
        if (const std::optional<QString> error = encode(m_frame.get())) {
            return fail(*error);
        }
        return true;
    }

    bool finish() override
    {
        if (m_finished) {
            return fail(QStringLiteral("the video was already finished"));
        }
        m_finished = true;
        if (const std::optional<QString> error = encode(nullptr)) {
            return fail(*error);
        }
        // The trailer moves the index to the front of the file.
        int result = av_write_trailer(m_formatContext.get());
        if (result < 0) {
            return fail(describe(result));
        }
        if ((result = avio_closep(&m_formatContext->pb)) < 0) {
            return fail(describe(result));
        }
        if (::fsync(m_temporaryFile.handle()) != 0) {
            return fail(QStringLiteral("cannot flush the file to disk"));
        }
        switch (FileSystem::placeNewFile(m_temporaryFile.fileName(), m_path)) {
        case FileSystem::NewFileResult::written:
            return true;
        case FileSystem::NewFileResult::alreadyExists:
            return fail(QStringLiteral("a file appeared at %1 meanwhile and is kept").arg(m_path));
        case FileSystem::NewFileResult::failed:
            break;
        }
        return fail(QStringLiteral("cannot put the video in place at %1").arg(m_path));
    }

    QString lastError() const override { return m_lastError; }

private:
    // The codec may still hold a reference to what it was given before; then the frame gets new memory.
    bool makeWritable()
    {
        if (const int result = av_frame_make_writable(m_frame.get()); result < 0) {
            return fail(describe(result));
        }
        return true;
    }

    Yuv420Frame view() const
    {
        Yuv420Frame planes;
        planes.size = m_format.frameSize;
        for (int plane = 0; plane < Yuv420Frame::planeCount; ++plane) {
            planes.planes[plane] = m_frame->data[plane];
            planes.strides[plane] = m_frame->linesize[plane];
        }
        return planes;
    }

    static void copyPixels(const Yuv420Frame& from, const Yuv420Frame& to)
    {
        for (int plane = 0; plane < Yuv420Frame::planeCount; ++plane) {
            const QSize size = from.planeSize(plane);
            for (int y = 0; y < size.height(); ++y) {
                std::memcpy(to.row(plane, y), from.row(plane, y), static_cast<std::size_t>(size.width()));
            }
        }
    }

    // Sends one frame (none: the end of the video) and writes every packet the codec has ready.
    std::optional<QString> encode(AVFrame* frame)
    {
        int result = avcodec_send_frame(m_codecContext.get(), frame);
        if (result < 0) {
            return frame ? QStringLiteral("frame %1: %2").arg(frame->pts).arg(describe(result)) : describe(result);
        }
        while (true) {
            result = avcodec_receive_packet(m_codecContext.get(), m_packet.get());
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
                return std::nullopt;
            }
            if (result < 0) {
                return describe(result);
            }
            av_packet_rescale_ts(m_packet.get(), m_codecContext->time_base, m_stream->time_base);
            m_packet->stream_index = m_stream->index;
            // The muxer takes the packet's data and leaves it blank for the next one.
            if ((result = av_interleaved_write_frame(m_formatContext.get(), m_packet.get())) < 0) {
                return describe(result);
            }
        }
    }

    bool fail(const QString& error)
    {
        m_lastError = error;
        return false;
    }

    QString m_path;
    VideoFormat m_format;
    QTemporaryFile m_temporaryFile;
    std::unique_ptr<AVFormatContext, FormatContextDeleter> m_formatContext;
    Ffmpeg::CodecContext m_codecContext;
    AVStream* m_stream = nullptr;
    Ffmpeg::Packet m_packet;
    bool m_finished = false;
    QString m_lastError;

    // The codec's frame, lent to the caller between `makeFrameBuffer` and `appendFrame`.
    Ffmpeg::Frame m_frame;
};

} // namespace

int H264Settings::defaultThreadCount()
{
    return std::clamp(QThread::idealThreadCount(), 1, 4);
}

FfmpegVideoEncoderFactory::FfmpegVideoEncoderFactory(H264Settings settings)
    : m_settings(std::move(settings))
{
    FfmpegLibraryLog::keepToFatal();
    reuseMemoryAcrossVideos();
}

void FfmpegVideoEncoderFactory::reuseMemoryAcrossVideos()
{
    // Fixed thresholds also stop glibc adjusting them by what the process freed before, which made the cost of
    // a video depend on its history. One encoder holds about 30 MB at 512 pixels on one thread and 45 MB on
    // four, its largest block about 12 MB; that much stays mapped between videos.
    [[maybe_unused]] static const bool applied = [] {
        constexpr int largestHeapBlock = 32 << 20;
        constexpr int keptFreeMemory = 64 << 20;
        return mallopt(M_MMAP_THRESHOLD, largestHeapBlock) != 0 && mallopt(M_TRIM_THRESHOLD, keptFreeMemory) != 0;
    }();
}

std::expected<std::unique_ptr<VideoEncoder>, QString> FfmpegVideoEncoderFactory::makeEncoder(const QString& path,
                                                                                             const VideoFormat& format)
{
    if (QFileInfo::exists(path)) {
        return std::unexpected(QStringLiteral("a file is already at %1").arg(path));
    }
    auto encoder = std::make_unique<FfmpegVideoEncoder>(path, format);
    if (!encoder->open(m_settings)) {
        return std::unexpected(encoder->lastError());
    }
    return encoder;
}
