#pragma once
#include <QString>

namespace kit {

class MultimediaBackend;

// Sounds and the audio and video devices come through a module of their own, libzuvin_multimedia.so beside
// the executable (kit::RuntimeModule), opened when a sound first plays or a device is first asked for: the
// launch loads no multimedia library. Main thread only.
class Multimedia {
public:
    static inline const QString kFileName = QStringLiteral("libzuvin_multimedia.so");

    // The module's backend, opening the module on the first call; nullptr when it is missing or of another
    // interface version (the reason is logged).
    static MultimediaBackend* backend();
    static bool isLoaded();
};

} // namespace kit
