/*
 * Finds a file's audio playing time by opening it with libavformat, whose three functions are
 * resolved at run time rather than linked, then reading the container's duration.
 */
#include "media/AudioProbe.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavformat/version.h>
}

#include <QFile>
#include <QLibrary>

namespace media {

namespace AudioProbeDetail {

using OpenInput = int (*)(AVFormatContext**, const char*, const AVInputFormat*, AVDictionary**);
using FindStreamInfo = int (*)(AVFormatContext*, AVDictionary**);
using CloseInput = void (*)(AVFormatContext**);

struct Demuxer {
    OpenInput open = nullptr;
    FindStreamInfo find = nullptr;
    CloseInput close = nullptr;
    // All three entry points are needed; if any is missing, every probe returns none.
    bool ok() const { return open && find && close; }
};

// The demuxer's three entry points, resolved once from the shared library of the version built against.
const Demuxer& demuxer()
{
    // Resolved once, in a function-local static; a failed load is not retried.
    static const Demuxer loaded = [] {
        Demuxer d;
        // Asks for the major version the headers declare, so the structure fields this code reads
        // match the library that is loaded.
        static QLibrary library(QStringLiteral("avformat"), LIBAVFORMAT_VERSION_MAJOR);
        if (!library.load())
            return d;
        d.open = reinterpret_cast<OpenInput>(library.resolve("avformat_open_input"));
        d.find = reinterpret_cast<FindStreamInfo>(library.resolve("avformat_find_stream_info"));
        d.close = reinterpret_cast<CloseInput>(library.resolve("avformat_close_input"));
        return d;
    }();
    return loaded;
}

} // namespace AudioProbeDetail

std::optional<double> AudioProbe::durationSeconds(const QString& path)
{
    const AudioProbeDetail::Demuxer& d = AudioProbeDetail::demuxer();
    if (!d.ok() || path.isEmpty() || !QFile::exists(path))
        return std::nullopt;
    AVFormatContext* context = nullptr;
    // On failure avformat_open_input frees the context itself, so this path needs no close.
    if (d.open(&context, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return std::nullopt;
    std::optional<double> seconds;
    if (d.find(context, nullptr) >= 0) {
        bool audio = false;
        for (unsigned i = 0; i < context->nb_streams; ++i)
            audio = audio || context->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
        // The duration is in AV_TIME_BASE units (microseconds), so 3500000 gives 3.5 s. No audio
        // stream, or an unknown or negative duration, gives none.
        if (audio && context->duration != AV_NOPTS_VALUE && context->duration >= 0)
            seconds = double(context->duration) / AV_TIME_BASE;
    }
    d.close(&context);
    return seconds;
}

} // namespace media
