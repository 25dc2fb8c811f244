/*
 * Sets FFmpeg's process-wide log level so that plain errors stay unprinted.
 */
#include "Platform/Media/FfmpegLibraryLog.h"

extern "C" {
#include <libavutil/log.h>
}

namespace FfmpegLibraryLog {

void keepToFatal()
{
    av_log_set_level(AV_LOG_FATAL);
}

} // namespace FfmpegLibraryLog
