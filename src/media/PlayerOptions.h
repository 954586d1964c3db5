#pragma once
#include <QJsonObject>

namespace media {

// Player settings: packet time-out and buffer durations.
struct PlayerOptions {
    int packetTimeoutMs = 10000; // no packet for this long stops the player with an error
    int bufferMs = 1000;         // no picture for this long while playing: back to caching
    int maxBufferMs = 1000;      // pictures further behind than this are skipped to catch up with the stream

    // From the "player" object of the settings' "media" section; missing keys keep their defaults.
    static PlayerOptions fromSettings(const QJsonObject& media);
};

} // namespace media
