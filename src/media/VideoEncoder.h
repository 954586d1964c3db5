#pragma once
#include "media/FfmpegHandles.h"
#include "media/Presets.h"
#include "media/YuvImage.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace media {

// H.264 Baseline level 3.1 through libx264 (veryfast, zero latency, no B-frames), fed planar YUV 4:2:0.
class VideoEncoder {
public:
    struct Packet {
        const uint8_t* data;
        int size;
        int64_t ptsMs;
        int64_t dtsMs;
        bool keyFrame;
    };

    VideoEncoder() = default;
    ~VideoEncoder() = default;
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    bool open(const EncodingPreset& preset, int width, int height, QString* error);
    void close();

    // The picture to fill before encode(); valid until the next encode().
    YuvImage picture();
    // Encodes the picture as frame number `frame` (in frame-rate units since the start) and hands every
    // packet that comes out to `sink`.
    bool encode(int64_t frame, const std::function<void(const Packet&)>& sink, QString* error);
    // SPS and PPS in Annex B form.
    QByteArray extradata() const;

private:
    ffmpeg::CodecContext m_ctx;
    ffmpeg::Frame m_frame;
    ffmpeg::Packet m_packet;
    int m_frameRate = 0;
};

} // namespace media
