#pragma once
#include "kit/SoundSource.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace kit {

class SoundClip;

// Mixes clips (at kSampleRate) into the one stream the sound output plays: many effects at once and one
// music track.
// - Effects overlap up to kMaxVoices; a new effect then takes the place of the oldest one.
// - The same clip started again before kRetriggerFrames of it have played is not doubled: a burst of one
//   effect sounds once, not twice as loud.
// - A new music track replaces the one playing.
// - A voice the output has not begun within kStartLimitMs of being asked (no sound server, a server that
//   went away) is dropped, and so is a voice under way when the output stops pulling for longer than that:
//   a sound is never played late.
// - The sum passes a soft limiter, so overlapping effects never wrap or clip hard.
// Thread-safe: play and stop on any thread, render on the output's thread.
class SoundMixer : public SoundSource {
public:
    static constexpr int kMaxVoices = 16;
    static constexpr int kRetriggerFrames = kSampleRate / 50; // 20 ms
    static constexpr qint64 kStartLimitMs = 500;

    // nowMs: a monotonic clock in milliseconds, read on both threads (the steady clock by default).
    explicit SoundMixer(std::function<qint64()> nowMs = {});

    void playEffect(std::shared_ptr<const SoundClip> clip);
    void playMusic(std::shared_ptr<const SoundClip> clip);
    void stopAll();
    // Effects and music waiting or playing.
    int voiceCount() const;

    bool render(qint16* samples, int frames) override;

private:
    struct Voice {
        std::shared_ptr<const SoundClip> clip;
        qint64 askedMs = 0;
        qsizetype position = 0; // frames played
        bool started = false;
    };

    // Adds the voice's next frames to the mix; false once it has ended.
    static bool mixVoice(Voice& voice, float* mix, int frames);

    std::function<qint64()> m_nowMs;
    mutable std::mutex m_mutex;
    std::vector<Voice> m_effects; // oldest first
    std::vector<Voice> m_music;   // none or one
    std::vector<float> m_mix;     // the output thread's scratch buffer
    qint64 m_renderedMs = 0;      // the last render
};

} // namespace kit
