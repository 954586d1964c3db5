#pragma once
#include "media/YuvImage.h"

#include <QImage>
#include <cstdint>
#include <optional>
#include <vector>

namespace media {

// The built-in moving picture published when there is no camera: colour bars sliding sideways, a dark
// bouncing box, and along the top edge a strip of black and white blocks that carries a 32-bit stamp
// (the capture time in milliseconds), so a receiver can tell when the picture it shows was taken.
class TestPicture {
public:
    TestPicture(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }

    // Draws frame number `frame` (the motion) with `stamp` into `out` (same size as the picture).
    void render(const YuvImage& out, int64_t frame, uint32_t stamp) const;

    // The clock of the stamps: steady milliseconds, cut to 32 bits.
    static uint32_t stampClock();

    // Reads the stamp back from a decoded picture of any size; nothing when the strip is unreadable.
    static std::optional<uint32_t> readStamp(const QImage& image);

private:
    int m_width;
    int m_height;
    std::vector<uint8_t> m_barsY; // two periods of the bars, so any offset is one copy
    std::vector<uint8_t> m_barsU;
    std::vector<uint8_t> m_barsV;
};

// The built-in tone sent with the test picture: a short 440 Hz beep at the start of every second.
class TestTone {
public:
    explicit TestTone(int sampleRate) : m_sampleRate(sampleRate) {}
    // Writes the next `count` mono samples (-1..1).
    void fill(float* out, int count);

private:
    int m_sampleRate;
    int64_t m_position = 0;
};

} // namespace media
