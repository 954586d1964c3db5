#pragma once
#include <QByteArray>
#include <QtGlobal>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace media {

// A stream's decoded sound on its way to the sound output, in step with its pictures: interleaved 16-bit
// frames at one rate and channel count, each piece with its time on the stream. The player's
// pictures are shown at anchor + their timestamp (PictureClock); once the ring has the anchor, a sample is
// heard at anchor + its timestamp, within kToleranceMs: sound that comes early waits behind silence, sound
// that comes late is dropped. Without an anchor (before the first picture, or a stream with no pictures,
// or timestamps far off the pictures' clock) the sound plays as it comes. Holds at most kCapacityMs: a writer
// that runs ahead drops the oldest sound, a reader that runs dry gets silence, so nothing ever waits for the
// other. Written on the player's threads, read on the output's.
class AudioRing {
public:
    static constexpr int kToleranceMs = 40;
    // Sound more than this early against the anchor is not waited for: the two clocks disagree.
    static constexpr int kMaxEarlyMs = 2000;
    static constexpr int kCapacityMs = 1000;
    static constexpr int64_t kNoTime = INT64_MIN;

    // nowMs: a monotonic clock in milliseconds, the one the pictures are shown on (the steady clock by
    // default).
    AudioRing(int sampleRate, int channels, std::function<int64_t()> nowMs = {});

    static int64_t steadyMs();
    int64_t nowMs() const { return m_nowMs(); }

    // Wall time minus stream time of the pictures being shown; kNoTime: none.
    void setAnchor(int64_t anchorMs) { m_anchor.store(anchorMs, std::memory_order_relaxed); }
    int64_t anchor() const { return m_anchor.load(std::memory_order_relaxed); }

    // Adds frames whose first one has stream time ptsMs (kNoTime: unknown, played as it comes).
    void write(int64_t ptsMs, const char* data, qsizetype size);
    // Fills `frames` frames that are heard from latencyMs after now; true when any sound went in, false for
    // silence.
    bool read(qint16* out, int frames, int latencyMs);
    // Drops the sound and the anchor.
    void clear();
    // Frames waiting.
    qsizetype bufferedFrames() const;

private:
    struct Piece {
        int64_t ptsMs;
        QByteArray bytes;
        qsizetype read = 0; // bytes played or dropped
    };
    // Drops `frames` frames from the front (while there are any).
    void dropFrames(qsizetype frames);

    int m_sampleRate;
    int m_channels;
    qsizetype m_frameBytes;
    std::function<int64_t()> m_nowMs;
    std::atomic<int64_t> m_anchor{kNoTime};
    mutable std::mutex m_mutex;
    std::deque<Piece> m_pieces; // guarded by m_mutex
    qsizetype m_bytes = 0;      // unread bytes of m_pieces
};

} // namespace media
