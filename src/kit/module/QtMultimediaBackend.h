#pragma once
#include "kit/MultimediaBackend.h"

#include <memory>

namespace kit {

class PulseSoundOutput;

// The multimedia module's backend: the devices that Qt Multimedia finds, and the sound output on the
// PulseAudio server (kit::PulseSoundOutput).
class QtMultimediaBackend : public MultimediaBackend {
public:
    QtMultimediaBackend();
    ~QtMultimediaBackend() override;

    int interfaceVersion() const override { return kInterfaceVersion; }
    bool hasAudioInput() const override;
    bool hasVideoInput() const override;
    void startSoundOutput(SoundSource& source) override;
    void stopSoundOutput() override;

private:
    std::unique_ptr<PulseSoundOutput> m_output;
};

} // namespace kit
