/*
 * Reads player settings from the "player" object of the media section; each value that is missing
 * or not a number keeps its default.
 */
#include "media/PlayerOptions.h"

namespace media {

PlayerOptions PlayerOptions::fromSettings(const QJsonObject& media)
{
    const QJsonObject player = media.value(QLatin1String("player")).toObject();
    PlayerOptions o;
    o.packetTimeoutMs = player.value(QLatin1String("packetTimeoutMs")).toInt(o.packetTimeoutMs);
    o.bufferMs = player.value(QLatin1String("bufferMs")).toInt(o.bufferMs);
    o.maxBufferMs = player.value(QLatin1String("maxBufferMs")).toInt(o.maxBufferMs);
    return o;
}

} // namespace media
