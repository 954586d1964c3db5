#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

namespace kit {

// A short sound decoded once into memory: 16-bit samples at one rate, one or two channels interleaved.
// Made from a PCM WAV file (8 or 16 bits, mono or stereo, 8 to 192 kHz) and converted to the rate asked
// for. Immutable, so one clip serves any number of voices on any thread.
class SoundClip {
public:
    // Clips longer than this are refused: they are not sound effects.
    static constexpr int kMaxSeconds = 60;

    // The clip of a WAV file's bytes at `rate` frames per second; null when the bytes are not a PCM WAV
    // file of the kinds above, hold no sample, or run longer than kMaxSeconds. A data chunk cut short by
    // the end of the file keeps what is there.
    static std::shared_ptr<const SoundClip> fromWav(const QByteArray& bytes, int rate);
    // The same for a file; null also when it cannot be read or is too big to be a clip.
    static std::shared_ptr<const SoundClip> load(const QString& path, int rate);

    int channels() const { return m_channels; }
    int rate() const { return m_rate; }
    qsizetype frames() const { return qsizetype(m_samples.size()) / m_channels; }
    const qint16* samples() const { return m_samples.data(); }

private:
    SoundClip(int channels, int rate, std::vector<qint16> samples)
        : m_channels(channels), m_rate(rate), m_samples(std::move(samples))
    {
    }

    int m_channels;
    int m_rate;
    std::vector<qint16> m_samples;
};

} // namespace kit
