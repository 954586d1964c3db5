#pragma once
#include <QByteArray>
#include <cstdint>

namespace media {

// Builds whole FLV tags (11-byte header, body, 4-byte previous-tag-size trailer), the unit the RTMP
// sender writes. Timestamps are in milliseconds.
namespace FlvTags {

struct StreamInfo {
    int width = 0;
    int height = 0;
    int frameRate = 0;
    int videoBitRate = 0; // bit/s
    int audioSampleRate = 0;
    int audioChannels = 0;
    int audioBitRate = 0; // bit/s
};

// The onMetaData script tag.
QByteArray metadata(const StreamInfo& info);
// The AVC sequence header from an encoder's Annex B extradata (SPS and PPS); empty when they are missing.
QByteArray avcSequenceHeader(const uint8_t* annexB, int size);
// One coded picture: Annex B NAL units become length-prefixed ones. Empty when there is no NAL unit.
QByteArray avcPicture(const uint8_t* annexB, int size, bool keyFrame, uint32_t timestamp, int32_t compositionTime);
QByteArray aacSequenceHeader(const uint8_t* audioSpecificConfig, int size);
QByteArray aacFrame(const uint8_t* data, int size, uint32_t timestamp);

} // namespace FlvTags
} // namespace media
