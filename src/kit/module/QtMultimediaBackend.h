#pragma once
#include "kit/MultimediaBackend.h"
#include "kit/SoundOutput.h"

#include <memory>

namespace kit {

// The multimedia module's backend: the devices that Qt Multimedia finds, and the sound outputs on the
// PulseAudio server (kit::PulseSoundOutput): the effects' one, and those made for other sources.
class QtMultimediaBackend : public MultimediaBackend {
public:
    QtMultimediaBackend();
    ~QtMultimediaBackend() override;

    int interfaceVersion() const override { return kInterfaceVersion; }
    bool hasAudioInput() const override;
    bool hasVideoInput() const override;
    void startSoundOutput(SoundSource& source) override;
    void stopSoundOutput() override;
    std::unique_ptr<SoundOutput> createSoundOutput(SoundSource& source, const QByteArray& streamName,
                                                   const QByteArray& role) override;

private:
    std::unique_ptr<SoundOutput> m_output;
};

} // namespace kit
