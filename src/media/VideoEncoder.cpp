/*
 * Wraps an FFmpeg libx264 encoder context with one frame and one packet that are reused. open()
 * configures and opens the context and allocates the frame's planes. Callers then fill the picture
 * from picture(), call encode() with a frame number and receive the packets in the sink during
 * that call. Timestamps are in 1/frameRate units inside FFmpeg and are converted to milliseconds
 * for the packets. The global header flag puts the SPS and PPS into the context's extradata.
 */
#include "media/VideoEncoder.h"
#include "media/FfmpegSupport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
}

namespace media {

void VideoEncoder::close()
{
    m_ctx.reset();
    m_frame.reset();
    m_packet.reset();
}

bool VideoEncoder::open(const EncodingPreset& preset, int width, int height, QString* error)
{
    // Reopening starts from a closed state, and a failed open of the encoder closes it again, so
    // encode() reports it as not open.
    close();
    ffmpegSupport::init();
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) {
        *error = QStringLiteral("the H.264 encoder is not available");
        return false;
    }
    m_ctx.reset(avcodec_alloc_context3(codec));
    m_frame = ffmpeg::allocFrame();
    m_packet = ffmpeg::allocPacket();
    if (!m_ctx || !m_frame || !m_packet) {
        *error = QStringLiteral("out of memory");
        return false;
    }
    m_frameRate = preset.frameRate;
    m_ctx->width = width;
    m_ctx->height = height;
    m_ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    m_ctx->time_base = AVRational{1, preset.frameRate};
    m_ctx->framerate = AVRational{preset.frameRate, 1};
    m_ctx->gop_size = preset.keyFrameInterval;
    m_ctx->keyint_min = preset.keyFrameInterval;
    m_ctx->max_b_frames = 0;
    m_ctx->bit_rate = preset.bitRate;
    // Example at 2 Mbit/s: the peak rate is 3 Mbit/s and the buffer holds one second at the
    // average rate.
    m_ctx->rc_max_rate = preset.bitRate * 3 / 2;
    m_ctx->rc_buffer_size = preset.bitRate;
    m_ctx->level = 31;
    m_ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(m_ctx->priv_data, "profile", "baseline", 0);
    for (const auto& [key, value] : ffmpegSupport::x264Options())
        av_opt_set(m_ctx->priv_data, key, value, 0);

    int rc = avcodec_open2(m_ctx.get(), codec, nullptr);
    if (rc < 0) {
        *error = QStringLiteral("could not open the H.264 encoder: ") + ffmpegSupport::errorText(rc);
        close();
        return false;
    }
    m_frame->format = AV_PIX_FMT_YUV420P;
    m_frame->width = width;
    m_frame->height = height;
    rc = av_frame_get_buffer(m_frame.get(), 0);
    if (rc < 0) {
        *error = QStringLiteral("out of memory");
        close();
        return false;
    }
    return true;
}

YuvImage VideoEncoder::picture()
{
    YuvImage img;
    if (!m_frame)
        return img;
    // av_frame_make_writable gives the frame its own buffers when the encoder still holds a
    // reference to them, so filling the next picture cannot change one still being encoded.
    if (av_frame_make_writable(m_frame.get()) < 0)
        return img;
    img.y = m_frame->data[0];
    img.u = m_frame->data[1];
    img.v = m_frame->data[2];
    img.yStride = m_frame->linesize[0];
    img.uStride = m_frame->linesize[1];
    img.vStride = m_frame->linesize[2];
    img.width = m_frame->width;
    img.height = m_frame->height;
    return img;
}

bool VideoEncoder::encode(int64_t frame, const std::function<void(const Packet&)>& sink, QString* error)
{
    if (!m_ctx) {
        *error = QStringLiteral("the H.264 encoder is not open");
        return false;
    }
    m_frame->pts = frame;
    int rc = avcodec_send_frame(m_ctx.get(), m_frame.get());
    if (rc < 0) {
        *error = QStringLiteral("H.264 encoding failed: ") + ffmpegSupport::errorText(rc);
        return false;
    }
    for (;;) {
        rc = avcodec_receive_packet(m_ctx.get(), m_packet.get());
        // EAGAIN means the encoder needs more input before it can give another packet; both codes
        // end the drain as a success.
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        if (rc < 0) {
            *error = QStringLiteral("H.264 encoding failed: ") + ffmpegSupport::errorText(rc);
            return false;
        }
        // Example at 30 fps: pts 45 becomes 1500 ms. The data pointer is valid only during the
        // sink call, because the packet is unreferenced right after it.
        Packet p{m_packet->data, m_packet->size, m_packet->pts * 1000 / m_frameRate,
                 m_packet->dts * 1000 / m_frameRate, (m_packet->flags & AV_PKT_FLAG_KEY) != 0};
        sink(p);
        av_packet_unref(m_packet.get());
    }
}

QByteArray VideoEncoder::extradata() const
{
    if (!m_ctx || !m_ctx->extradata)
        return {};
    return QByteArray(reinterpret_cast<const char*>(m_ctx->extradata), m_ctx->extradata_size);
}

} // namespace media
