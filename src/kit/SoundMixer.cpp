/*
 * Mixes clips into the stereo 16-bit stream that the output pulls. playEffect, playMusic and
 * stopAll change the voice lists under m_mutex from any thread. render runs on the output's thread
 * and takes the same mutex. It drops voices that are too late to be heard, sums the rest as floats
 * into m_mix and passes each sample through the soft limiter. Both sides read the injected clock,
 * which times voices against kStartLimitMs.
 */
#include "kit/SoundMixer.h"

#include "kit/SoundClip.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace kit {

namespace SoundMixerDetail {

// Full scale is 1.0. Below the knee the mix passes unchanged; above it, it bends smoothly towards full
// scale without reaching it.
constexpr float kKnee = 0.75f;

qint16 limit(float x)
{
    const float magnitude = std::fabs(x);
    if (magnitude > kKnee)
        x = std::copysign(kKnee + (1 - kKnee) * std::tanh((magnitude - kKnee) / (1 - kKnee)), x);
    return qint16(std::lround(x * 32767.0f));
}

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace SoundMixerDetail

SoundMixer::SoundMixer(std::function<qint64()> nowMs)
    : m_nowMs(nowMs ? std::move(nowMs) : std::function<qint64()>(SoundMixerDetail::steadyMs))
{
}

void SoundMixer::playEffect(std::shared_ptr<const SoundClip> clip)
{
    // Clips at any other rate are ignored, because mixing does no rate conversion.
    if (!clip || clip->rate() != kSampleRate)
        return;
    const qint64 now = m_nowMs();
    std::lock_guard lock(m_mutex);
    const bool justStarted = std::any_of(m_effects.begin(), m_effects.end(), [&](const Voice& voice) {
        // Matches the same clip object that has played fewer than kRetriggerFrames frames. A voice
        // still waiting for its first render is at position 0 and counts too.
        return voice.clip == clip && voice.position < kRetriggerFrames && now - voice.askedMs <= kStartLimitMs;
    });
    if (justStarted)
        return;
    if (int(m_effects.size()) >= kMaxVoices)
        m_effects.erase(m_effects.begin());
    m_effects.push_back({std::move(clip), now});
}

void SoundMixer::playMusic(std::shared_ptr<const SoundClip> clip)
{
    if (!clip || clip->rate() != kSampleRate)
        return;
    const qint64 now = m_nowMs();
    std::lock_guard lock(m_mutex);
    // Any music voice, playing or waiting, is replaced by this single one.
    m_music.assign(1, {std::move(clip), now});
}

void SoundMixer::stopAll()
{
    std::lock_guard lock(m_mutex);
    m_effects.clear();
    m_music.clear();
}

int SoundMixer::voiceCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_effects.size() + m_music.size());
}

bool SoundMixer::mixVoice(Voice& voice, float* mix, int frames)
{
    const SoundClip& clip = *voice.clip;
    // Clamped to the frames the clip has left: with 100 left and 512 asked, 100 are added and the
    // rest of the mix is untouched.
    const qsizetype count = qMin<qsizetype>(frames, clip.frames() - voice.position);
    const qint16* in = clip.samples() + voice.position * clip.channels();
    constexpr float kScale = 1.0f / 32768.0f;
    for (qsizetype f = 0; f < count; ++f) {
        const float left = in[f * clip.channels()] * kScale;
        // A mono sample goes to both sides.
        const float right = clip.channels() == 2 ? in[f * 2 + 1] * kScale : left;
        mix[2 * f] += left;
        mix[2 * f + 1] += right;
    }
    voice.position += count;
    return voice.position < clip.frames();
}

bool SoundMixer::render(qint16* samples, int frames)
{
    // Returns without writing to samples.
    if (frames <= 0)
        return false;
    const qint64 now = m_nowMs();
    std::lock_guard lock(m_mutex);
    if (m_effects.empty() && m_music.empty()) {
        // Idle renders keep m_renderedMs fresh, so a voice played after quiet output is not taken
        // for a resume after a gap.
        m_renderedMs = now;
        std::fill(samples, samples + 2 * frames, qint16(0));
        return false;
    }
    // After a gap in the output (a server that went away), what was playing has passed.
    const bool resumed = now - m_renderedMs > kStartLimitMs;
    m_renderedMs = now;
    m_mix.assign(size_t(2 * frames), 0.0f);
    bool audible = false;
    const auto mixOrDrop = [&](std::vector<Voice>& voices) {
        voices.erase(std::remove_if(voices.begin(), voices.end(),
                                    [&](Voice& voice) {
                                        // A started voice is dropped only after an output gap. A
                                        // waiting voice is dropped when it was asked more than
                                        // kStartLimitMs ago, for example asked at 1000 and first
                                        // rendered at 1600.
                                        if (voice.started ? resumed : now - voice.askedMs > kStartLimitMs)
                                            return true; // too late to be heard
                                        voice.started = true;
                                        audible = true;
                                        // A voice that ends in this call still adds its last
                                        // frames before it is erased.
                                        return !mixVoice(voice, m_mix.data(), frames);
                                    }),
                     voices.end());
    };
    // Effects and music sum into the same buffer.
    mixOrDrop(m_effects);
    mixOrDrop(m_music);
    for (size_t i = 0; i < m_mix.size(); ++i)
        samples[i] = SoundMixerDetail::limit(m_mix[i]);
    // True when any voice was mixed, including one that just ended.
    return audible;
}

} // namespace kit
