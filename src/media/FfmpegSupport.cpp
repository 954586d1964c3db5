/*
 * Process-wide FFmpeg setup, error text, and the publisher's x264 options.
 */
#include "media/FfmpegSupport.h"

#include <mutex>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace media::ffmpegSupport {

void init()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The level is only lowered: a quieter level that is already set stays.
        if (av_log_get_level() > AV_LOG_ERROR)
            av_log_set_level(AV_LOG_ERROR);
        avformat_network_init();
    });
}

QString errorText(int code)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return QString::fromUtf8(buf);
}

std::vector<std::pair<const char*, const char*>> x264Options()
{
    // Pairs of option name and value.
    return {{"preset", "veryfast"}, {"tune", "zerolatency"}};
}

} // namespace media::ffmpegSupport
