#pragma once
#include <QtGlobal>

namespace kit {

// What the sound output plays: one stream of interleaved 16-bit stereo frames at kSampleRate, pulled by the
// output on its own thread (kit::SoundMixer makes it; MultimediaBackend::startSoundOutput plays it).
class SoundSource {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    virtual ~SoundSource() = default;
    // Fills `frames` frames (2 * frames samples); true when anything audible went in, false for silence.
    // Called on the output's thread, so it must be safe beside the source's other calls.
    virtual bool render(qint16* samples, int frames) = 0;
};

} // namespace kit
