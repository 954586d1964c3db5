/*
 * Serialises FLV tags: the script metadata, the AVC and AAC sequence headers, and the coded
 * pictures and audio frames. Each of these goes through tag(), which adds the 11-byte header and
 * the previous-tag-size trailer. Numbers are written big-endian byte by byte. Pictures come from
 * Annex B streams, which nalUnits() splits at their start codes.
 */
#include "media/FlvTags.h"

#include <cstring>
#include <utility>
#include <vector>

namespace media {

namespace FlvTagsDetail {

constexpr uint8_t kAudioTag = 8;
constexpr uint8_t kVideoTag = 9;
constexpr uint8_t kScriptTag = 18;
constexpr uint8_t kAacHeader = 0xaf; // AAC, 44 kHz, 16 bit, stereo flag (fixed for AAC)

void put8(QByteArray& b, uint8_t v)
{
    b.append(char(v));
}
void put16(QByteArray& b, uint16_t v)
{
    put8(b, uint8_t(v >> 8));
    put8(b, uint8_t(v));
}
void put24(QByteArray& b, uint32_t v)
{
    put8(b, uint8_t(v >> 16));
    put16(b, uint16_t(v));
}
void put32(QByteArray& b, uint32_t v)
{
    put16(b, uint16_t(v >> 16));
    put16(b, uint16_t(v));
}

// Example: a 100-byte body gives a data size of 100 and a trailer of 111, 115 bytes in all, which
// is what the reserve allows for.
QByteArray tag(uint8_t type, uint32_t timestamp, const QByteArray& body)
{
    QByteArray t;
    t.reserve(body.size() + 15);
    put8(t, type);
    put24(t, uint32_t(body.size()));
    // The low 24 bits go first and the top byte after them: timestamp 0x01234567 is written as 23
    // 45 67 then 01.
    put24(t, timestamp & 0xffffff);
    put8(t, uint8_t(timestamp >> 24));
    put24(t, 0);
    t.append(body);
    put32(t, uint32_t(body.size() + 11));
    return t;
}

void amfString(QByteArray& b, const char* s)
{
    const uint16_t n = uint16_t(std::strlen(s));
    put16(b, n);
    b.append(s, n);
}

void amfNumber(QByteArray& b, const char* name, double v)
{
    amfString(b, name);
    put8(b, 0x00);
    uint64_t bits;
    // The double's bits are copied and written as two big-endian halves.
    std::memcpy(&bits, &v, sizeof bits);
    put32(b, uint32_t(bits >> 32));
    put32(b, uint32_t(bits));
}

void amfBool(QByteArray& b, const char* name, bool v)
{
    amfString(b, name);
    put8(b, 0x01);
    put8(b, v ? 1 : 0);
}

// NAL units of an Annex B byte stream, without their start codes.
std::vector<std::pair<const uint8_t*, int>> nalUnits(const uint8_t* p, int size)
{
    std::vector<std::pair<const uint8_t*, int>> out;
    int i = 0;
    int start = -1;
    // The last start code can begin no later than size - 3, so the scan stops there. Bytes before
    // the first start code are never output.
    while (i + 2 < size) {
        if (p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 1) {
            if (start >= 0) {
                int end = i;
                while (end > start && p[end - 1] == 0)
                    --end; // the zero of a four-byte start code
                out.emplace_back(p + start, end - start);
            }
            i += 3;
            start = i;
        } else {
            ++i;
        }
    }
    // The last unit runs to the end of the buffer. start < size skips the empty unit left when the
    // buffer ends with a start code.
    if (start >= 0 && start < size)
        out.emplace_back(p + start, size - start);
    return out;
}

} // namespace FlvTagsDetail

namespace FlvTags {

QByteArray metadata(const StreamInfo& info)
{
    using namespace FlvTagsDetail;
    QByteArray b;
    put8(b, 0x02);
    amfString(b, "onMetaData");
    put8(b, 0x08); // ECMA array
    // This count must match the 11 entries written below.
    put32(b, 11);
    amfNumber(b, "duration", 0);
    amfNumber(b, "width", info.width);
    amfNumber(b, "height", info.height);
    amfNumber(b, "framerate", info.frameRate);
    amfNumber(b, "videocodecid", 7);
    amfNumber(b, "videodatarate", info.videoBitRate / 1000.0);
    amfNumber(b, "audiocodecid", 10);
    amfNumber(b, "audiosamplerate", info.audioSampleRate);
    amfNumber(b, "audiosamplesize", 16);
    amfBool(b, "stereo", info.audioChannels > 1);
    amfNumber(b, "audiodatarate", info.audioBitRate / 1000.0);
    put24(b, 0x000009); // object end
    return tag(kScriptTag, 0, b);
}

QByteArray avcSequenceHeader(const uint8_t* annexB, int size)
{
    using namespace FlvTagsDetail;
    std::pair<const uint8_t*, int> sps{nullptr, 0};
    std::pair<const uint8_t*, int> pps{nullptr, 0};
    for (const auto& nal : nalUnits(annexB, size)) {
        if (nal.second < 1)
            continue;
        const int type = nal.first[0] & 0x1f;
        // Only the first SPS (type 7) and the first PPS (type 8) are kept.
        if (type == 7 && !sps.first)
            sps = nal;
        else if (type == 8 && !pps.first)
            pps = nal;
    }
    // The SPS needs at least 4 bytes because bytes 1 to 3 are copied into the record.
    if (!sps.first || sps.second < 4 || !pps.first)
        return {};
    QByteArray b;
    put8(b, 0x17); // key frame, AVC
    put8(b, 0);    // sequence header
    put24(b, 0);
    put8(b, 1); // configuration version
    put8(b, sps.first[1]);
    put8(b, sps.first[2]);
    put8(b, sps.first[3]);
    put8(b, 0xff); // four-byte NAL lengths
    put8(b, 0xe1); // one SPS
    put16(b, uint16_t(sps.second));
    b.append(reinterpret_cast<const char*>(sps.first), sps.second);
    put8(b, 1); // one PPS
    put16(b, uint16_t(pps.second));
    b.append(reinterpret_cast<const char*>(pps.first), pps.second);
    return tag(kVideoTag, 0, b);
}

QByteArray avcPicture(const uint8_t* annexB, int size, bool keyFrame, uint32_t timestamp, int32_t compositionTime)
{
    using namespace FlvTagsDetail;
    QByteArray b;
    b.reserve(size + 16);
    put8(b, keyFrame ? 0x17 : 0x27);
    put8(b, 1); // NAL units
    // The signed time is kept as 24-bit two's complement: -40 is written as 0xffffd8.
    put24(b, uint32_t(compositionTime) & 0xffffff);
    bool any = false;
    for (const auto& nal : nalUnits(annexB, size)) {
        const int type = nal.second > 0 ? (nal.first[0] & 0x1f) : 0;
        if (nal.second <= 0 || type == 7 || type == 8 || type == 9)
            continue; // parameter sets travel in the sequence header; access unit delimiters are not needed
        // These 4-byte length prefixes match the NAL length size given in the sequence header.
        put32(b, uint32_t(nal.second));
        b.append(reinterpret_cast<const char*>(nal.first), nal.second);
        any = true;
    }
    return any ? tag(kVideoTag, timestamp, b) : QByteArray();
}

QByteArray aacSequenceHeader(const uint8_t* audioSpecificConfig, int size)
{
    using namespace FlvTagsDetail;
    QByteArray b;
    put8(b, kAacHeader);
    // Packet type 0: the body is the AudioSpecificConfig.
    put8(b, 0);
    b.append(reinterpret_cast<const char*>(audioSpecificConfig), size);
    return tag(kAudioTag, 0, b);
}

QByteArray aacFrame(const uint8_t* data, int size, uint32_t timestamp)
{
    using namespace FlvTagsDetail;
    QByteArray b;
    b.reserve(size + 2);
    put8(b, kAacHeader);
    // Packet type 1: the body is one raw AAC frame.
    put8(b, 1);
    b.append(reinterpret_cast<const char*>(data), size);
    return tag(kAudioTag, timestamp, b);
}

} // namespace FlvTags
} // namespace media
