#pragma once
#include <QByteArray>

#include <memory>

namespace kit {

class SoundOutput;
class SoundSource;

// What the multimedia module offers the kit: the process's sound output, further sound outputs of their own
// (a video's sound), and whether the machine has audio and video input devices. The module
// (kit::Multimedia) holds the platform's multimedia libraries, which the launch does not load; its one
// exported function, kMultimediaBackendEntry, returns the backend (owned by the module, alive until the
// process ends).
class MultimediaBackend {
public:
    // Raised whenever this interface changes, so that a stale module is refused.
    static constexpr int kInterfaceVersion = 3;

    virtual ~MultimediaBackend() = default;
    virtual int interfaceVersion() const = 0;
    virtual bool hasAudioInput() const = 0;
    virtual bool hasVideoInput() const = 0;

    // The one sound output of the process plays `source`, which must live until the process ends (the
    // first source given stays the source). The first call connects to the sound server; each call tells
    // the output that there is something to play, so that it reconnects if it has let the server go (after
    // a silence, or after a stop). When the server goes away the output is silent and tries again while
    // there is something to play. Never blocks.
    virtual void startSoundOutput(SoundSource& source) = 0;
    // Lets go of the sound server now; the next start connects again.
    virtual void stopSoundOutput() = 0;

    // A sound output of its own for `source`, which must outlive it: a second stream on the server beside
    // the effects' one, named `streamName`, in the server's `role` ("video"; empty: none) so that the server
    // keeps its volume apart. It reconnects like the effects' output (kit::SoundOutput). Null when the
    // module cannot make one. Main thread.
    virtual std::unique_ptr<SoundOutput> createSoundOutput(SoundSource& source, const QByteArray& streamName,
                                                           const QByteArray& role) = 0;
};

using MultimediaBackendEntry = MultimediaBackend* (*)();
inline constexpr const char* kMultimediaBackendEntry = "zuvinMultimediaBackend";

} // namespace kit
