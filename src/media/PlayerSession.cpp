#include "media/PlayerSession.h"
#include "media/AudioOutput.h"
#include "media/FfmpegSupport.h"

#include <chrono>
#include <climits>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace media {

namespace PlayerSessionDetail {

// A pts jump of more than this (either way) is a discontinuity: the clock starts again from it.
constexpr int64_t kDiscontinuityMs = 5000;
constexpr int64_t kAnchorWindowMs = 2000;

struct Decoder {
    AVCodecContext* ctx = nullptr;
    int stream = -1;
    ~Decoder() { avcodec_free_context(&ctx); }

    bool open(AVStream* st, bool lowDelay)
    {
        const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
        if (!codec)
            return false;
        ctx = avcodec_alloc_context3(codec);
        if (!ctx || avcodec_parameters_to_context(ctx, st->codecpar) < 0) {
            avcodec_free_context(&ctx);
            return false;
        }
        ctx->pkt_timebase = st->time_base;
        if (lowDelay) {
            ctx->flags |= AV_CODEC_FLAG_LOW_DELAY;
            ctx->thread_count = 1; // frame threads would hold pictures back
        }
        if (avcodec_open2(ctx, codec, nullptr) < 0) {
            avcodec_free_context(&ctx);
            return false;
        }
        stream = st->index;
        return true;
    }
};

} // namespace PlayerSessionDetail

PlayerSession::~PlayerSession()
{
    stop();
}

void PlayerSession::start(const QString& url, const Options& options, Callbacks callbacks, Audio audio)
{
    stop();
    m_url = url;
    m_options = options;
    m_callbacks = std::move(callbacks);
    m_audio = std::move(audio);
    m_stop = false;
    m_timedOut = false;
    m_playing = false;
    m_thread = std::thread([this] { run(); });
}

void PlayerSession::stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

int64_t PlayerSession::nowMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool PlayerSession::waitUntil(int64_t ms)
{
    std::unique_lock lock(m_mutex);
    const auto deadline = std::chrono::steady_clock::time_point(std::chrono::milliseconds(ms));
    m_wake.wait_until(lock, deadline, [this] { return m_stop.load(); });
    return !m_stop;
}

int PlayerSession::interruptCallback(void* opaque)
{
    auto* self = static_cast<PlayerSession*>(opaque);
    if (self->m_stop)
        return 1;
    const int64_t now = self->nowMs();
    if (now - self->m_lastPacketMs > self->m_options.packetTimeoutMs) {
        self->m_timedOut = true;
        return 1;
    }
    if (self->m_playing && now - self->m_lastPictureMs > self->m_options.stallMs) {
        self->m_playing = false;
        if (self->m_callbacks.caching)
            self->m_callbacks.caching();
    }
    return 0;
}

void PlayerSession::run()
{
    using namespace PlayerSessionDetail;
    ffmpegSupport::init();
    QString error;
    m_lastPacketMs = nowMs();

    AVFormatContext* fmt = avformat_alloc_context();
    if (!fmt) {
        if (!m_stop && m_callbacks.stopped)
            m_callbacks.stopped(QStringLiteral("cannot open the stream: out of memory"));
        return;
    }
    fmt->interrupt_callback.callback = &PlayerSession::interruptCallback;
    fmt->interrupt_callback.opaque = this;
    AVDictionary* opts = nullptr;
    av_dict_set_int(&opts, "rw_timeout", int64_t(m_options.packetTimeoutMs) * 1000, 0);
    const QByteArray url = m_url.toUtf8();
    if (m_url.startsWith(QLatin1String("rtmp"), Qt::CaseInsensitive)) {
        av_dict_set(&opts, "rtmp_live", "live", 0);
        av_dict_set_int(&opts, "rtmp_buffer", m_options.stallMs, 0);
    }
    int rc = avformat_open_input(&fmt, url.constData(), nullptr, &opts);
    av_dict_free(&opts);
    if (rc < 0) {
        if (!m_stop)
            error = m_timedOut ? QStringLiteral("no data for %1 s").arg(m_options.packetTimeoutMs / 1000)
                               : QStringLiteral("cannot open the stream: ") + ffmpegSupport::errorText(rc);
        if (!m_stop && m_callbacks.stopped)
            m_callbacks.stopped(error);
        return; // avformat_open_input frees the context on failure
    }

    Decoder video;
    Decoder audio;
    SwsContext* sws = nullptr;
    SwrContext* swr = nullptr;
    // The input format the resampler was built for; a stream may change it midway (a republished stream).
    int swrRate = 0;
    int swrFormat = -1;
    AVChannelLayout swrLayout{};
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<uint8_t> pcm;
    bool anchored = false;
    int64_t anchorMs = 0;
    // The clock is anchored on the first picture. When that one came late, every later picture is early
    // by about as much and waits: that is delay, not smoothing. When all pictures of a window were early,
    // the anchor moves by the smallest earliness seen. Bursts (HLS segments) always include a picture
    // that is about due, so their pacing stays.
    int64_t windowStartMs = 0;
    int64_t windowMinEarlyMs = INT64_MAX;

    const auto showPicture = [&](AVFrame* f) {
        const AVStream* st = fmt->streams[video.stream];
        const int64_t ts = f->best_effort_timestamp;
        int64_t now = nowMs();
        if (ts != AV_NOPTS_VALUE) {
            const int64_t ptsMs = av_rescale_q(ts, st->time_base, AVRational{1, 1000});
            if (!anchored || std::abs(anchorMs + ptsMs - now) > kDiscontinuityMs) {
                anchorMs = now - ptsMs;
                anchored = true;
                windowStartMs = now;
                windowMinEarlyMs = INT64_MAX;
            }
            windowMinEarlyMs = std::min(windowMinEarlyMs, anchorMs + ptsMs - now);
            if (now - windowStartMs >= kAnchorWindowMs) {
                if (windowMinEarlyMs > 0 && windowMinEarlyMs != INT64_MAX)
                    anchorMs -= windowMinEarlyMs;
                windowStartMs = now;
                windowMinEarlyMs = INT64_MAX;
            }
            const int64_t due = anchorMs + ptsMs;
            if (due > now) {
                if (!waitUntil(due))
                    return;
                now = nowMs();
            } else if (now - due > m_options.maxDelayMs && m_playing) {
                return; // behind: decode on without showing until the pictures are on time again
            }
        }
        sws = sws_getCachedContext(sws, f->width, f->height, AVPixelFormat(f->format), f->width, f->height,
                                   AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!sws)
            return;
        QImage image(f->width, f->height, QImage::Format_RGB32);
        uint8_t* dst[1] = {image.bits()};
        const int dstStride[1] = {int(image.bytesPerLine())};
        sws_scale(sws, f->data, f->linesize, 0, f->height, dst, dstStride);
        m_lastPictureMs = now;
        if (m_callbacks.frame)
            m_callbacks.frame(image);
        if (!m_playing.exchange(true) && m_callbacks.playing)
            m_callbacks.playing();
    };

    const auto playSound = [&](AVFrame* f) {
        if (swr && (f->sample_rate != swrRate || f->format != swrFormat
                    || av_channel_layout_compare(&f->ch_layout, &swrLayout) != 0))
            swr_free(&swr);
        if (!swr) {
            swrRate = f->sample_rate;
            swrFormat = f->format;
            av_channel_layout_uninit(&swrLayout);
            if (av_channel_layout_copy(&swrLayout, &f->ch_layout) < 0)
                return;
            AVChannelLayout out;
            av_channel_layout_default(&out, m_audio.channels);
            if (swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_S16, m_audio.sampleRate, &f->ch_layout,
                                    AVSampleFormat(f->format), f->sample_rate, 0, nullptr) < 0
                || swr_init(swr) < 0) {
                swr_free(&swr);
                return;
            }
        }
        const int outSamples = swr_get_out_samples(swr, f->nb_samples);
        pcm.resize(size_t(std::max(0, outSamples)) * size_t(m_audio.channels) * 2);
        uint8_t* out[1] = {pcm.data()};
        const int n = swr_convert(swr, out, outSamples, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
        if (n > 0)
            m_audio.ring->write(reinterpret_cast<const char*>(pcm.data()), qsizetype(n) * m_audio.channels * 2);
    };

    const auto decode = [&](Decoder& d, AVPacket* p, bool isVideo) -> bool {
        if (avcodec_send_packet(d.ctx, p) < 0)
            return true; // a damaged packet: skip it
        while (!m_stop) {
            const int r = avcodec_receive_frame(d.ctx, frame);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                break;
            if (r < 0)
                return true;
            if (isVideo)
                showPicture(frame);
            else
                playSound(frame);
            av_frame_unref(frame);
        }
        return !m_stop;
    };

    while (!m_stop) {
        rc = av_read_frame(fmt, packet);
        if (rc == AVERROR(EAGAIN)) {
            waitUntil(nowMs() + 10);
            continue;
        }
        if (rc < 0) {
            if (m_stop)
                break;
            if (m_timedOut)
                error = QStringLiteral("no data for %1 s").arg(m_options.packetTimeoutMs / 1000);
            else if (rc == AVERROR_EOF || avio_feof(fmt->pb))
                error = QStringLiteral("the stream ended");
            else
                error = QStringLiteral("reading the stream failed: ") + ffmpegSupport::errorText(rc);
            break;
        }
        m_lastPacketMs = nowMs();
        AVStream* st = fmt->streams[packet->stream_index];
        const AVMediaType type = st->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO && (video.stream < 0 || video.stream == st->index)) {
            if (!video.ctx && st->codecpar->codec_id != AV_CODEC_ID_NONE)
                video.open(st, true);
            if (video.ctx)
                decode(video, packet, true);
        } else if (type == AVMEDIA_TYPE_AUDIO && m_audio.ring && (audio.stream < 0 || audio.stream == st->index)) {
            if (!audio.ctx && st->codecpar->codec_id != AV_CODEC_ID_NONE)
                audio.open(st, false);
            if (audio.ctx)
                decode(audio, packet, false);
        }
        av_packet_unref(packet);
    }

    av_packet_free(&packet);
    av_frame_free(&frame);
    sws_freeContext(sws);
    swr_free(&swr);
    av_channel_layout_uninit(&swrLayout);
    avformat_close_input(&fmt);
    if (!m_stop && m_callbacks.stopped)
        m_callbacks.stopped(error);
}

} // namespace media
