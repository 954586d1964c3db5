/*
 * Converts FFmpeg audio frames to interleaved signed 16-bit samples at a fixed rate and channel
 * count through a libswresample context. convert builds the context on the first frame and
 * rebuilds it only when a frame's rate, format or layout differs from the remembered input.
 */
#include "media/AudioResampler.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <algorithm>

namespace media {

AudioResampler::AudioResampler(int sampleRate, int channels) : m_sampleRate(sampleRate), m_channels(channels) {}

AudioResampler::~AudioResampler()
{
    // The remembered layout may own allocated data, so it is released here and before each new
    // copy.
    av_channel_layout_uninit(&m_inLayout);
}

bool AudioResampler::rebuild(const AVFrame& frame)
{
    m_swr.reset();
    av_channel_layout_uninit(&m_inLayout);
    if (av_channel_layout_copy(&m_inLayout, &frame.ch_layout) < 0)
        return false;
    m_inRate = frame.sample_rate;
    m_inFormat = frame.format;
    AVChannelLayout out;
    av_channel_layout_default(&out, m_channels);
    SwrContext* swr = nullptr;
    const int rc = swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_S16, m_sampleRate, &m_inLayout,
                                       AVSampleFormat(frame.format), frame.sample_rate, 0, nullptr);
    m_swr.reset(swr);
    av_channel_layout_uninit(&out);
    // A failed setup leaves no converter, so the next frame tries to rebuild even if its input has
    // not changed.
    if (rc < 0 || swr_init(m_swr.get()) < 0) {
        m_swr.reset();
        return false;
    }
    return true;
}

QByteArray AudioResampler::convert(const AVFrame& frame)
{
    const bool changed = frame.sample_rate != m_inRate || frame.format != m_inFormat
        || av_channel_layout_compare(&frame.ch_layout, &m_inLayout) != 0;
    if ((changed || !m_swr) && !rebuild(frame))
        return {};
    // An upper bound that includes samples held back from earlier frames; the buffer is cut
    // afterwards to what swr_convert actually wrote.
    const int outSamples = swr_get_out_samples(m_swr.get(), frame.nb_samples);
    if (outSamples <= 0)
        return {};
    // Two bytes per sample per channel: 1024 stereo output samples take 4096 bytes.
    QByteArray pcm(qsizetype(outSamples) * m_channels * 2, Qt::Uninitialized);
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(pcm.data())};
    const int n = swr_convert(m_swr.get(), out, outSamples, const_cast<const uint8_t**>(frame.extended_data),
                              frame.nb_samples);
    if (n <= 0)
        return {};
    pcm.truncate(qsizetype(n) * m_channels * 2);
    return pcm;
}

} // namespace media
