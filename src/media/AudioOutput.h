#pragma once
#include "kit/SoundSource.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace kit {
class SoundOutput;
}

namespace media {

class AudioRing;

// A stream's sound on a playback stream of its own on the sound server ("video", in the server's video
// role, with its own volume and mute there), made by the multimedia module (kit::Multimedia): the same
// reconnecting output as the sound effects', so a sound server that goes away and comes back brings the
// stream's sound back, also for a later stream. Sound effects and their setting leave it alone.
class AudioOutput : public kit::SoundSource {
public:
    // Null when sound is off: DISABLE_SOUND is set, or the multimedia module is missing. Main thread.
    static std::unique_ptr<AudioOutput> create();
    ~AudioOutput() override;

    int sampleRate() const { return kSampleRate; }
    int channels() const { return kChannels; }
    std::shared_ptr<AudioRing> ring() const { return m_ring; }

    // A stream starts: the ring is emptied and the output connects.
    void start();
    // There is sound to play: keeps the output connected, or brings it back. Any thread.
    void wake();
    // The stream has stopped: the output lets the server go and the ring is emptied.
    void stop();

    bool render(qint16* samples, int frames) override;

private:
    AudioOutput();

    static constexpr int64_t kWakeEveryMs = 200;

    std::shared_ptr<AudioRing> m_ring;
    std::unique_ptr<kit::SoundOutput> m_output;
    std::atomic<int64_t> m_wokenMs{0};
};

} // namespace media
