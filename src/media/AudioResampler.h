#pragma once
#include "media/FfmpegHandles.h"

#include <QByteArray>

namespace media {

// Converts decoded sound to interleaved 16-bit samples at a fixed rate and channel count. The converter is
// rebuilt whenever the input's rate, sample format or channel layout changes (a stream republished with
// other settings).
class AudioResampler {
public:
    AudioResampler(int sampleRate, int channels);
    ~AudioResampler();
    AudioResampler(const AudioResampler&) = delete;
    AudioResampler& operator=(const AudioResampler&) = delete;

    // The frame's samples in the output format; empty when it cannot be converted.
    QByteArray convert(const AVFrame& frame);

private:
    bool rebuild(const AVFrame& frame);

    int m_sampleRate;
    int m_channels;
    ffmpeg::Resampler m_swr;
    // The input the converter was built for.
    int m_inRate = 0;
    int m_inFormat = -1;
    AVChannelLayout m_inLayout{};
};

} // namespace media
