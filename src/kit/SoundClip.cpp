/*
 * Turns the bytes of a RIFF WAVE file into an immutable SoundClip at a requested rate. fromWav
 * walks the chunks after the 12-byte header and reads the format from the "fmt " chunk through
 * readFormat. At the first "data" chunk it decodes the whole frames to signed 16-bit samples and
 * resamples them when the file's rate differs. The format chunk must come before the data chunk.
 * load reads at most kMaxFileBytes of a file and hands the bytes to fromWav.
 */
#include "kit/SoundClip.h"

#include <QFile>
#include <QtEndian>

#include <cmath>

namespace kit {

namespace SoundClipDetail {

constexpr quint16 kFormatPcm = 1;
// With this tag the real format code is the first two bytes of the sub-format GUID, at offset 24
// of the chunk body.
constexpr quint16 kFormatExtensible = 0xFFFE;
constexpr int kMinRate = 8000;
constexpr int kMaxRate = 192000;
// A minute of stereo at the highest rate, with room for the header: anything bigger is no clip.
constexpr qint64 kMaxFileBytes = qint64(kMaxRate) * 2 * 2 * SoundClip::kMaxSeconds + 4096;

struct Format {
    int channels = 0;
    int rate = 0;
    int bits = 0;
};

quint16 u16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 u32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}

// The "fmt " chunk's body, when it describes PCM this reader takes.
bool readFormat(const char* body, qint64 size, Format& format)
{
    if (size < 16)
        return false;
    quint16 tag = u16(body);
    // The size check keeps the sub-format read inside the 40-byte extensible body. A shorter body
    // keeps the extensible tag and is refused below.
    if (tag == kFormatExtensible && size >= 40)
        tag = u16(body + 24); // the sub-format's first two bytes
    format.channels = u16(body + 2);
    // Clamped to one above kMaxRate before it is narrowed to int, so a huge 32-bit rate cannot
    // turn negative and is still refused by the range test.
    format.rate = int(qMin<quint32>(u32(body + 4), quint32(kMaxRate) + 1));
    const int blockAlign = u16(body + 12);
    format.bits = u16(body + 14);
    // blockAlign must be bytes per frame: stereo 16-bit gives 2 * 16 / 8 = 4.
    return tag == kFormatPcm && (format.channels == 1 || format.channels == 2) && format.rate >= kMinRate
        && format.rate <= kMaxRate && (format.bits == 8 || format.bits == 16)
        && blockAlign == format.channels * format.bits / 8;
}

std::vector<qint16> decode(const char* data, qsizetype frames, const Format& format)
{
    // Holds frames * channels interleaved samples. 16-bit sample i is read little-endian at byte 2
    // * i.
    std::vector<qint16> samples(size_t(frames * format.channels));
    for (size_t i = 0; i < samples.size(); ++i) {
        if (format.bits == 16)
            samples[i] = qint16(u16(data + 2 * i));
        else // 8-bit samples are unsigned around 128
            samples[i] = qint16((int(quint8(data[i])) - 128) * 256);
    }
    return samples;
}

// Linear interpolation to another rate: plenty for short effects.
std::vector<qint16> resample(const std::vector<qint16>& in, int channels, int from, int to)
{
    const qsizetype inFrames = qsizetype(in.size()) / channels;
    // Rounded to the nearest frame and at least one. For example, 3 frames from 8000 to 44100 give
    // (132300 + 4000) / 8000 = 17.
    const qsizetype outFrames = qMax<qsizetype>(1, qsizetype((qint64(inFrames) * to + from / 2) / from));
    std::vector<qint16> out(size_t(outFrames * channels));
    // Input frames per output frame: 22050 to 44100 gives 0.5.
    const double step = double(from) / to;
    for (qsizetype f = 0; f < outFrames; ++f) {
        const double at = f * step;
        // Both indexes are clamped to the last frame, so the tail repeats that frame instead of
        // reading past the end. At the end j equals i.
        const qsizetype i = qMin(qsizetype(at), inFrames - 1);
        const qsizetype j = qMin(i + 1, inFrames - 1);
        // At 2.5, i is 2 and t is 0.5, which averages frames 2 and 3.
        const double t = at - double(i);
        for (int c = 0; c < channels; ++c) {
            const double a = in[size_t(i * channels + c)];
            const double b = in[size_t(j * channels + c)];
            out[size_t(f * channels + c)] = qint16(std::lround(a + (b - a) * t));
        }
    }
    return out;
}

} // namespace SoundClipDetail

std::shared_ptr<const SoundClip> SoundClip::fromWav(const QByteArray& bytes, int rate)
{
    using namespace SoundClipDetail;
    // The header needs "RIFF" at offset 0 and "WAVE" at offset 8. The requested rate must be
    // within the same range as file rates.
    if (rate < kMinRate || rate > kMaxRate || bytes.size() < 12 || !bytes.startsWith("RIFF")
        || bytes.mid(8, 4) != "WAVE")
        return nullptr;
    const char* const begin = bytes.constData();
    const qint64 end = bytes.size();
    Format format;
    bool haveFormat = false;
    // Each chunk needs its 8-byte id and size inside the buffer. A size that jumps past the end
    // ends the loop with null.
    for (qint64 at = 12; at + 8 <= end;) {
        const QByteArray id(begin + at, 4);
        const qint64 size = u32(begin + at + 4);
        const qint64 body = at + 8;
        // Only the data chunk may be cut short. It keeps the bytes that are present.
        const qint64 available = qMin(size, end - body);
        if (id == "fmt ") {
            if (available < size || !readFormat(begin + body, size, format))
                return nullptr;
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                return nullptr;
            // Whole frames only: 10 bytes of 16-bit stereo give 2 frames, and the partial frame is
            // dropped.
            const qint64 frames = available / (format.channels * format.bits / 8);
            // The length limit is checked at the file's own rate, before resampling.
            if (frames == 0 || frames > qint64(format.rate) * kMaxSeconds)
                return nullptr;
            std::vector<qint16> samples = decode(begin + body, qsizetype(frames), format);
            if (format.rate != rate)
                samples = resample(samples, format.channels, format.rate, rate);
            return std::shared_ptr<const SoundClip>(new SoundClip(format.channels, rate, std::move(samples)));
        }
        // A chunk of size 9 puts the next header at body + 10.
        at = body + size + (size & 1); // chunks are padded to an even length
    }
    return nullptr;
}

std::shared_ptr<const SoundClip> SoundClip::load(const QString& path, int rate)
{
    QFile file(path);
    // Oversized files are refused before reading. The read is also capped.
    if (!file.open(QIODevice::ReadOnly) || file.size() > SoundClipDetail::kMaxFileBytes)
        return nullptr;
    return fromWav(file.read(SoundClipDetail::kMaxFileBytes), rate);
}

} // namespace kit
