#pragma once
#include <QtGlobal>

namespace kit {

// What the sound output plays: one stream of interleaved 16-bit stereo frames at kSampleRate, pulled by the
// output on its own thread (kit::SoundMixer makes it; MultimediaBackend::startSoundOutput plays it; a
// video's sound plays through a kit::SoundOutput of its own).
class SoundSource {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    // About how long after render() returns the output plays what it rendered (what the output keeps
    // buffered ahead of the sound card).
    static constexpr int kLatencyMs = 60;

    virtual ~SoundSource() = default;
    // Fills `frames` frames (2 * frames samples); true when anything audible went in, false for silence.
    // Called on the output's thread, so it must be safe beside the source's other calls.
    virtual bool render(qint16* samples, int frames) = 0;
};

} // namespace kit
