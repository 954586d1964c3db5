#pragma once

namespace kit {

// A playback stream of the process on the sound server, made by the multimedia module
// (MultimediaBackend::createSoundOutput) for a SoundSource that it pulls on a thread of its own. It connects
// when woken, lets the server go after a silence, and when the server or its stream goes away it is silent
// and tries again while it is woken now and then: a source that plays on wakes it as it goes. The server
// lists it as a stream of its own, with its own volume and mute. Destroying it stops the pulling before it
// returns.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // There is something to play: connects unless connected or waiting to try again. Any thread but the
    // output's own; never blocks on the server.
    virtual void wake() = 0;
    // Lets the server go now; the next wake connects again. Any thread but the output's own.
    virtual void stop() = 0;
};

} // namespace kit
