#pragma once
#include <QString>

class QObject;

namespace kit {

// What the multimedia module offers the kit: sounds that play a file, and whether the machine has audio and
// video devices. The module (kit::Multimedia) holds the platform's multimedia library, which the launch
// does not load; its one exported function, kMultimediaBackendEntry, returns the backend (owned by the
// module, alive until the process ends).
class MultimediaBackend {
public:
    // Raised whenever this interface changes, so that a stale module is refused.
    static constexpr int kInterfaceVersion = 1;

    virtual ~MultimediaBackend() = default;
    virtual int interfaceVersion() const = 0;
    virtual bool hasAudioOutput() const = 0;
    virtual bool hasAudioInput() const = 0;
    virtual bool hasVideoInput() const = 0;
    // A sound of the audio file at path, a child of parent. Its slots play() and stop() start it (it plays
    // as soon as it has loaded) and stop it; it deletes itself once it has played or when it fails.
    virtual QObject* createSound(const QString& path, QObject* parent) = 0;
};

using MultimediaBackendEntry = MultimediaBackend* (*)();
inline constexpr const char* kMultimediaBackendEntry = "zuvinMultimediaBackend";

} // namespace kit
