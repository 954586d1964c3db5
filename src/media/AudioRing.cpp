/*
 * Buffers timed pieces of interleaved 16-bit sound between a writer and a reader under one mutex,
 * capped at kCapacityMs by dropping the oldest frames. When both the anchor and a piece's time are
 * set, read places each frame against the clock. It pads with silence for frames due soon and
 * drops frames already late.
 */
#include "media/AudioRing.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace media {

AudioRing::AudioRing(int sampleRate, int channels, std::function<int64_t()> nowMs)
    : m_sampleRate(std::max(1, sampleRate)), m_channels(std::max(1, channels)),
      m_frameBytes(qsizetype(m_channels) * 2), m_nowMs(nowMs ? std::move(nowMs) : std::function<int64_t()>(steadyMs))
{
}

int64_t AudioRing::steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void AudioRing::write(int64_t ptsMs, const char* data, qsizetype size)
{
    // Only whole frames are kept: with 4-byte stereo frames, 10 bytes become 8.
    size -= size % m_frameBytes;
    if (size <= 0)
        return;
    std::lock_guard lock(m_mutex);
    m_pieces.push_back({ptsMs, QByteArray(data, size)});
    m_bytes += size;
    const qsizetype capacity = qsizetype(kCapacityMs) * m_sampleRate / 1000 * m_frameBytes;
    // The overflow is dropped in whole frames, rounding up: 5 bytes over, with 4-byte frames,
    // drops 2 frames.
    if (m_bytes > capacity)
        dropFrames((m_bytes - capacity + m_frameBytes - 1) / m_frameBytes);
}

void AudioRing::dropFrames(qsizetype frames)
{
    qsizetype bytes = frames * m_frameBytes;
    while (bytes > 0 && !m_pieces.empty()) {
        Piece& piece = m_pieces.front();
        const qsizetype n = std::min(bytes, piece.bytes.size() - piece.read);
        piece.read += n;
        m_bytes -= n;
        bytes -= n;
        if (piece.read >= piece.bytes.size())
            m_pieces.pop_front();
    }
}

bool AudioRing::read(qint16* out, int frames, int latencyMs)
{
    if (frames <= 0)
        return false;
    const int64_t anchor = this->anchor();
    const double msPerFrame = 1000.0 / m_sampleRate;
    // When a frame handed out now would actually be heard: the clock plus the output's latency.
    const double heardFrom = double(m_nowMs() + latencyMs);
    std::lock_guard lock(m_mutex);
    qsizetype done = 0;
    bool audible = false;
    while (done < frames && !m_pieces.empty()) {
        Piece& piece = m_pieces.front();
        if (anchor != kNoTime && piece.ptsMs != kNoTime) {
            // How much earlier than its time the piece's next frame would be heard: positive, it waits;
            // negative, it is late.
            const double due = double(anchor + piece.ptsMs) + double(piece.read / m_frameBytes) * msPerFrame;
            const double early = due - (heardFrom + double(done) * msPerFrame);
            // Frames due within the tolerance play as they are; a frame more than kMaxEarlyMs
            // early plays at once instead of waiting.
            if (early > kToleranceMs && early <= kMaxEarlyMs) {
                // Waits in whole frames, rounded up, and never past the frames still wanted: 5 ms
                // early at 44100 Hz is ceil(220.5) = 221 frames of silence.
                const qsizetype wait = std::min(qsizetype(frames) - done, qsizetype(std::ceil(early / msPerFrame)));
                std::fill(out + done * m_channels, out + (done + wait) * m_channels, qint16(0));
                done += wait;
                continue;
            }
            if (early < -kToleranceMs) {
                // Late frames are dropped, not played, and the loop then weighs whatever now comes
                // first.
                dropFrames(qsizetype(std::ceil(-early / msPerFrame)));
                continue;
            }
        }
        const qsizetype n = std::min(qsizetype(frames) - done, (piece.bytes.size() - piece.read) / m_frameBytes);
        std::memcpy(out + done * m_channels, piece.bytes.constData() + piece.read, size_t(n * m_frameBytes));
        piece.read += n * m_frameBytes;
        m_bytes -= n * m_frameBytes;
        done += n;
        audible = true;
        if (piece.read >= piece.bytes.size())
            m_pieces.pop_front();
    }
    std::fill(out + done * m_channels, out + qsizetype(frames) * m_channels, qint16(0));
    // Whatever the ring cannot supply is silence. The result is true only if real sound was
    // copied, never for padding alone.
    return audible;
}

void AudioRing::clear()
{
    std::lock_guard lock(m_mutex);
    m_pieces.clear();
    m_bytes = 0;
    // Clearing also forgets the anchor, so a later stream's times are not measured against the old
    // one.
    m_anchor.store(kNoTime, std::memory_order_relaxed);
}

qsizetype AudioRing::bufferedFrames() const
{
    std::lock_guard lock(m_mutex);
    return m_bytes / m_frameBytes;
}

} // namespace media
