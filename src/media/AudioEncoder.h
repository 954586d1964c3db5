#pragma once
#include "media/FfmpegHandles.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace media {

// AAC-LC, mono, fed float samples in any amounts; it encodes whole frames of 1024 samples as they fill.
class AudioEncoder {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 1;
    static constexpr int kBitRate = 64000;

    struct Packet {
        const uint8_t* data;
        int size;
        int64_t ptsMs;
    };

    AudioEncoder() = default;
    ~AudioEncoder() = default;
    AudioEncoder(const AudioEncoder&) = delete;
    AudioEncoder& operator=(const AudioEncoder&) = delete;

    bool open(QString* error);
    void close();
    bool encode(const float* samples, int count, const std::function<void(const Packet&)>& sink, QString* error);
    // The AudioSpecificConfig.
    QByteArray extradata() const;
    // Samples taken so far (the audio clock).
    int64_t samplesIn() const { return m_samplesIn; }

private:
    ffmpeg::CodecContext m_ctx;
    ffmpeg::Frame m_frame;
    ffmpeg::Packet m_packet;
    std::vector<float> m_pending;
    int64_t m_samplesIn = 0;
    int64_t m_nextPts = 0;
};

} // namespace media
