/*
 * Feeds a stream's 16-bit sound from a shared AudioRing to a sound output made by the multimedia
 * backend. That output pulls samples through render, and start, wake and stop drive it around the
 * ring.
 */
#include "media/AudioOutput.h"

#include "kit/Multimedia.h"
#include "kit/MultimediaBackend.h"
#include "kit/SoundOutput.h"
#include "media/AudioRing.h"

namespace media {

std::unique_ptr<AudioOutput> AudioOutput::create()
{
    if (!qEnvironmentVariableIsEmpty("DISABLE_SOUND"))
        return nullptr;
    kit::MultimediaBackend* backend = kit::Multimedia::backend();
    if (!backend)
        return nullptr;
    std::unique_ptr<AudioOutput> output(new AudioOutput);
    // The new object itself is passed as the output's source, so it must exist before its output
    // is made.
    output->m_output = backend->createSoundOutput(*output, QByteArrayLiteral("video"), QByteArrayLiteral("video"));
    if (!output->m_output)
        return nullptr;
    return output;
}

AudioOutput::AudioOutput() : m_ring(std::make_shared<AudioRing>(kSampleRate, kChannels)) {}

AudioOutput::~AudioOutput()
{
    // The output pulls this source until it is gone.
    m_output.reset();
}

void AudioOutput::start()
{
    m_ring->clear();
    m_wokenMs.store(AudioRing::steadyMs(), std::memory_order_relaxed);
    m_output->wake();
}

void AudioOutput::wake()
{
    const int64_t now = AudioRing::steadyMs();
    int64_t woken = m_wokenMs.load(std::memory_order_relaxed);
    // Wakes at most once per kWakeEveryMs across threads, since only the caller whose
    // compare-exchange replaces the last wake time wakes the output. Example: after a wake at 0,
    // calls at 50 and 210 ms wake only at 210.
    if (now - woken >= kWakeEveryMs && m_wokenMs.compare_exchange_strong(woken, now, std::memory_order_relaxed))
        m_output->wake();
}

void AudioOutput::stop()
{
    m_output->stop();
    m_ring->clear();
}

bool AudioOutput::render(qint16* samples, int frames)
{
    return m_ring->read(samples, frames, kLatencyMs);
}

} // namespace media
