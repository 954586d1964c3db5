/*
 * Encodes mono float samples to AAC with FFmpeg. open sets up the codec context and one reusable
 * frame sized to the encoder's frame_size. encode buffers incoming samples, sends each whole
 * frame, and passes every packet the encoder yields to the caller's sink with its time in
 * milliseconds. close frees everything and resets the buffer and both clocks. open must succeed
 * before encode.
 */
#include "media/AudioEncoder.h"
#include "media/FfmpegSupport.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

namespace media {

void AudioEncoder::close()
{
    m_ctx.reset();
    m_frame.reset();
    m_packet.reset();
    m_pending.clear();
    m_samplesIn = 0;
    m_nextPts = 0;
}

bool AudioEncoder::open(QString* error)
{
    close();
    ffmpegSupport::init();
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) {
        *error = QStringLiteral("the AAC encoder is not available");
        return false;
    }
    m_ctx.reset(avcodec_alloc_context3(codec));
    m_frame = ffmpeg::allocFrame();
    m_packet = ffmpeg::allocPacket();
    if (!m_ctx || !m_frame || !m_packet) {
        *error = QStringLiteral("out of memory");
        return false;
    }
    m_ctx->sample_rate = kSampleRate;
    av_channel_layout_default(&m_ctx->ch_layout, kChannels);
    m_ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
    m_ctx->bit_rate = kBitRate;
    m_ctx->time_base = AVRational{1, kSampleRate};
    // With a global header the encoder puts its AudioSpecificConfig in extradata, which
    // extradata() returns, rather than into the stream.
    m_ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int rc = avcodec_open2(m_ctx.get(), codec, nullptr);
    if (rc < 0) {
        *error = QStringLiteral("could not open the AAC encoder: ") + ffmpegSupport::errorText(rc);
        close();
        return false;
    }
    m_frame->format = m_ctx->sample_fmt;
    // The frame buffer holds exactly one encoder frame, which encode refills for each frame it
    // sends.
    m_frame->nb_samples = m_ctx->frame_size;
    m_frame->sample_rate = kSampleRate;
    av_channel_layout_copy(&m_frame->ch_layout, &m_ctx->ch_layout);
    if (av_frame_get_buffer(m_frame.get(), 0) < 0) {
        *error = QStringLiteral("out of memory");
        close();
        return false;
    }
    return true;
}

bool AudioEncoder::encode(const float* samples, int count, const std::function<void(const Packet&)>& sink,
                          QString* error)
{
    if (!m_ctx) {
        *error = QStringLiteral("the AAC encoder is not open");
        return false;
    }
    // Samples too few to fill a frame wait in m_pending for the next call, though samplesIn
    // already counts them.
    m_pending.insert(m_pending.end(), samples, samples + count);
    m_samplesIn += count;
    const int frameSize = m_ctx->frame_size;
    size_t used = 0;
    // Example: 500 pending plus 2000 new samples, with a frame size of 1024, send two frames and
    // keep 452 for later.
    while (m_pending.size() - used >= size_t(frameSize)) {
        if (av_frame_make_writable(m_frame.get()) < 0) {
            *error = QStringLiteral("out of memory");
            return false;
        }
        for (int c = 0; c < kChannels; ++c)
            std::memcpy(m_frame->data[c], m_pending.data() + used, sizeof(float) * size_t(frameSize));
        used += size_t(frameSize);
        // Frame pts counts samples, matching the 1/sampleRate time base.
        m_frame->pts = m_nextPts;
        m_nextPts += frameSize;
        int rc = avcodec_send_frame(m_ctx.get(), m_frame.get());
        if (rc < 0) {
            *error = QStringLiteral("AAC encoding failed: ") + ffmpegSupport::errorText(rc);
            return false;
        }
        for (;;) {
            rc = avcodec_receive_packet(m_ctx.get(), m_packet.get());
            // EAGAIN means the encoder wants more input before its next packet; until then every
            // ready packet is drained.
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                break;
            if (rc < 0) {
                *error = QStringLiteral("AAC encoding failed: ") + ffmpegSupport::errorText(rc);
                return false;
            }
            // Shifted by the encoder delay so the first packet starts at 0 and times never repeat.
            const int64_t pts = std::max<int64_t>(0, m_packet->pts + m_ctx->initial_padding);
            // Example: a shifted pts of 2048 gives 2048*1000/44100 = 46 ms, rounded down. The
            // packet's data lives only during the sink call, since it is unreferenced right after.
            sink(Packet{m_packet->data, m_packet->size, pts * 1000 / kSampleRate});
            av_packet_unref(m_packet.get());
        }
    }
    // Consumed samples are erased once, after the loop, rather than after each frame.
    m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(used));
    return true;
}

QByteArray AudioEncoder::extradata() const
{
    if (!m_ctx || !m_ctx->extradata)
        return {};
    return QByteArray(reinterpret_cast<const char*>(m_ctx->extradata), m_ctx->extradata_size);
}

} // namespace media
