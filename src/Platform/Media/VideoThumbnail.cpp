/*
 * Decodes a video file just far enough to get its first picture. firstFrame opens the file, lets
 * FFmpeg choose the video stream and its decoder, and feeds packets until one frame comes out;
 * toImage then converts the pixels and displayRotation gives the turn to apply. FFmpeg's error
 * codes become readable text in describe. Once the file is open, InputDeleter closes it on every
 * way out.
 */
#include "Platform/Media/VideoThumbnail.h"

#include "Platform/Video/FfmpegHandles.h"

#include <QFile>
#include <QTransform>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <memory>

namespace {

QString describe(int errorCode)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(errorCode, text, sizeof text);
    return QStringLiteral("The video cannot be read (%1).").arg(QString::fromUtf8(text));
}

struct InputDeleter {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

// The clockwise turn, in degrees, that the track's display matrix asks for.
int displayRotation(const AVStream* stream)
{
    size_t size = 0;
    const auto* matrix =
        reinterpret_cast<const int32_t*>(av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size));
    // The matrix is nine 32-bit integers, 36 bytes; anything shorter counts as no turn.
    if (matrix == nullptr || size < 9 * sizeof(int32_t)) {
        return 0;
    }
    // FFmpeg's angle runs counterclockwise and is not a number for a matrix that cannot be
    // inverted. QTransform turns an image clockwise, hence the changed sign: -90 becomes 90.
    const double counterClockwise = av_display_rotation_get(matrix);
    return std::isnan(counterClockwise) ? 0 : static_cast<int>(std::lround(-counterClockwise));
}

std::expected<QImage, QString> toImage(const AVFrame* frame)
{
    QImage image(frame->width, frame->height, QImage::Format_RGB32);
    // Both sizes are the same, so only the pixel format changes. BGRA is the byte order of
    // Format_RGB32 on a little-endian machine.
    Ffmpeg::Scaler scaler(
        sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
                       frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler) {
        return std::unexpected(QStringLiteral("The video's pixel format cannot be converted."));
    }
    uint8_t* destination[] = {image.bits()};
    const int destinationStride[] = {static_cast<int>(image.bytesPerLine())};
    sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, destination, destinationStride);
    return image;
}

} // namespace

namespace VideoThumbnail {

std::expected<QImage, QString> firstFrame(const QString& path)
{
    const QByteArray fileName = QFile::encodeName(path);
    AVFormatContext* opened = nullptr;
    if (const int result = avformat_open_input(&opened, fileName.constData(), nullptr, nullptr); result < 0) {
        return std::unexpected(describe(result));
    }
    std::unique_ptr<AVFormatContext, InputDeleter> input(opened);
    if (const int result = avformat_find_stream_info(input.get(), nullptr); result < 0) {
        return std::unexpected(describe(result));
    }
    const AVCodec* decoder = nullptr;
    const int streamIndex = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (streamIndex < 0) {
        return std::unexpected(describe(streamIndex));
    }
    const AVStream* stream = input->streams[streamIndex];
    Ffmpeg::CodecContext codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0) {
        return std::unexpected(describe(AVERROR(ENOMEM)));
    }
    if (const int result = avcodec_open2(codec.get(), decoder, nullptr); result < 0) {
        return std::unexpected(describe(result));
    }

    Ffmpeg::Packet packet(av_packet_alloc());
    Ffmpeg::Frame frame(av_frame_alloc());
    bool draining = false;
    while (true) {
        // Asking for a frame comes before sending: EAGAIN means that the decoder wants more input,
        // so the packet sent next finds room.
        const int received = avcodec_receive_frame(codec.get(), frame.get());
        if (received == 0) {
            break;
        }
        if (received != AVERROR(EAGAIN)) {
            return std::unexpected(describe(received));
        }
        // No input can follow the end, so a decoder still asking for some would keep the loop
        // going forever.
        if (draining) {
            return std::unexpected(describe(AVERROR_EOF));
        }
        const int read = av_read_frame(input.get(), packet.get());
        if (read < 0) {
            // The end of the file: the decoder gives up the frames it still holds.
            avcodec_send_packet(codec.get(), nullptr);
            draining = true;
            continue;
        }
        // Packets of other streams, such as the sound, are passed over, but they too must be
        // released before the next read.
        if (packet->stream_index == streamIndex) {
            avcodec_send_packet(codec.get(), packet.get());
        }
        av_packet_unref(packet.get());
    }

    auto image = toImage(frame.get());
    // A quarter turn swaps the sides: 1920 by 1080 turned by 90 gives 1080 by 1920.
    if (image && displayRotation(stream) % 360 != 0) {
        image = image->transformed(QTransform().rotate(displayRotation(stream)));
    }
    return image;
}

} // namespace VideoThumbnail
