/*
 * Lets std::unique_ptr release FFmpeg's C objects through stateless deleters, which run on reset
 * or destruction and are skipped for null.
 */
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <memory>

// Owning handles of FFmpeg's objects, each freed with its own function.
namespace Ffmpeg {

struct CodecContextDeleter {
    // FFmpeg nulls the pointer it is given, here just the by-value parameter.
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
    // Drops this frame's buffer references; a buffer the codec still references survives.
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScalerDeleter {
    // Takes the pointer itself, not its address.
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};

using CodecContext = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;
using Scaler = std::unique_ptr<SwsContext, ScalerDeleter>;

} // namespace Ffmpeg
