#include "Platform/Video/FfmpegVideoEncoder.h"

#include "Platform/FileSystem.h"
#include "Platform/Video/FfmpegHandles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <mutex>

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
        m_temporaryFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                       QFileDevice::ReadOther);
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
        // The colour conversion below uses the BT.601 matrix at limited range; tell players so.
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

        m_frame.reset(av_frame_alloc());
        m_packet.reset(av_packet_alloc());
        if (!m_frame || !m_packet) {
            return fail(QStringLiteral("out of memory"));
        }
        m_frame->format = AV_PIX_FMT_YUV420P;
        m_frame->width = context->width;
        m_frame->height = context->height;
        if ((result = av_frame_get_buffer(m_frame.get(), 0)) < 0) {
            return fail(describe(result));
        }
        // Qt's RGB32 is BGRA in memory. Frames already have the video's size, so only the colours change.
        m_scaler.reset(sws_getContext(context->width, context->height, AV_PIX_FMT_BGRA, context->width, context->height,
                                      AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr));
        if (!m_scaler) {
            return fail(QStringLiteral("cannot convert the frames' colours"));
        }
        m_frameBuffer = QImage(m_format.frameSize, QImage::Format_RGB32);
        return true;
    }

    std::optional<QImage> makeFrameBuffer() override
    {
        if (m_frameBuffer.isNull()) {
            return std::nullopt;
        }
        // A view of the encoder's own memory: drawing into it needs no allocation per frame.
        return QImage(m_frameBuffer.bits(), m_frameBuffer.width(), m_frameBuffer.height(), m_frameBuffer.bytesPerLine(),
                      QImage::Format_RGB32);
    }

    bool appendFrame(const QImage& frame, std::int64_t frameIndex) override
    {
        if (m_finished || frame.size() != m_format.frameSize ||
            (frame.format() != QImage::Format_RGB32 && frame.format() != QImage::Format_ARGB32)) {
            return fail(QStringLiteral("frame %1 is not a %2x%3 RGB32 frame")
                            .arg(frameIndex)
                            .arg(m_format.frameSize.width())
                            .arg(m_format.frameSize.height()));
        }
        int result = av_frame_make_writable(m_frame.get());
        if (result < 0) {
            return fail(describe(result));
        }
        const uint8_t* sourcePlanes[] = {frame.constBits()};
        const int sourceStrides[] = {static_cast<int>(frame.bytesPerLine())};
        sws_scale(m_scaler.get(), sourcePlanes, sourceStrides, 0, frame.height(), m_frame->data, m_frame->linesize);
        m_frame->pts = frameIndex;
        if ((result = avcodec_send_frame(m_codecContext.get(), m_frame.get())) < 0) {
            return fail(describe(result));
        }
        return writePendingPackets();
    }

    bool finish() override
    {
        if (m_finished) {
            return fail(QStringLiteral("the video was already finished"));
        }
        m_finished = true;
        int result = avcodec_send_frame(m_codecContext.get(), nullptr);
        if (result < 0) {
            return fail(describe(result));
        }
        if (!writePendingPackets()) {
            return false;
        }
        // The trailer moves the index to the front of the file.
        if ((result = av_write_trailer(m_formatContext.get())) < 0) {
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
    bool writePendingPackets()
    {
        while (true) {
            int result = avcodec_receive_packet(m_codecContext.get(), m_packet.get());
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
                return true;
            }
            if (result < 0) {
                return fail(describe(result));
            }
            av_packet_rescale_ts(m_packet.get(), m_codecContext->time_base, m_stream->time_base);
            m_packet->stream_index = m_stream->index;
            // The muxer takes the packet's data and leaves it blank for the next one.
            if ((result = av_interleaved_write_frame(m_formatContext.get(), m_packet.get())) < 0) {
                return fail(describe(result));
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
    Ffmpeg::Frame m_frame;
    Ffmpeg::Packet m_packet;
    Ffmpeg::Scaler m_scaler;
    QImage m_frameBuffer;
    bool m_finished = false;
    QString m_lastError;
};

} // namespace

FfmpegVideoEncoderFactory::FfmpegVideoEncoderFactory(H264Settings settings)
    : m_settings(std::move(settings))
{
    // The libraries print statistics for every file; failures reach our log through lastError().
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });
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
