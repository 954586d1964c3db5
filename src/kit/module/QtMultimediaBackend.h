#pragma once
#include "kit/MultimediaBackend.h"

namespace kit {

// The multimedia module's backend on Qt Multimedia: sounds are sound effects (WAV files), devices those
// that Qt Multimedia finds.
class QtMultimediaBackend : public MultimediaBackend {
public:
    int interfaceVersion() const override { return kInterfaceVersion; }
    bool hasAudioOutput() const override;
    bool hasAudioInput() const override;
    bool hasVideoInput() const override;
    QObject* createSound(const QString& path, QObject* parent) override;
};

} // namespace kit
