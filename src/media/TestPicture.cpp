/*
 * Draws the test picture straight into YUV 4:2:0 planes and reads its stamp back from decoded RGB
 * pictures. The constructor builds two periods of the colour bars for each plane, so render()
 * fills each row with one memcpy at any offset. render() then paints the box and lastly the stamp
 * strip, which overwrites the top rows. readStamp() derives the block size from the image width
 * the same way render() does, so a scaled picture can still be read.
 */
#include "media/TestPicture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace media {

namespace TestPictureDetail {

constexpr int kBlock = 16;        // stamp block size in pixels of a 480-wide picture
constexpr int kStampBits = 48;    // 32 bits of stamp, 16 bits of check
constexpr int kReferenceWidth = 480;
constexpr uint8_t kBlack = 16;
constexpr uint8_t kWhite = 235;
constexpr uint8_t kBoxLuma = 48;

struct Yuv {
    uint8_t y, u, v;
};

// 75 % colour bars: white, yellow, cyan, green, magenta, red, blue, black.
constexpr Yuv kBars[] = {{180, 128, 128}, {162, 44, 142}, {131, 156, 44}, {112, 72, 58},
                         {84, 184, 198},  {65, 100, 212}, {35, 212, 114}, {16, 128, 128}};

uint16_t checkOf(uint32_t stamp)
{
    // Example: stamp 0 gives check 0xffff, so an all-black strip, which reads as stamp 0 with
    // check 0, is rejected.
    return uint16_t(~((stamp & 0xffffu) ^ (stamp >> 16)));
}

int blocksPerRow(int width)
{
    return std::max(1, width / kBlock);
}

} // namespace TestPictureDetail

TestPicture::TestPicture(int width, int height) : m_width(width), m_height(height)
{
    using namespace TestPictureDetail;
    const int cw = (width + 1) / 2;
    m_barsY.resize(size_t(width) * 2);
    m_barsU.resize(size_t(cw) * 2);
    m_barsV.resize(size_t(cw) * 2);
    const int bars = int(std::size(kBars));
    // Example with width 480 and eight bars: x 0..59 is bar 0 and x 60..119 is bar 1; x % width
    // repeats the same pattern for the second period.
    for (int x = 0; x < width * 2; ++x)
        m_barsY[size_t(x)] = kBars[(x % width) * bars / width].y;
    for (int x = 0; x < cw * 2; ++x) {
        const Yuv& c = kBars[(x % cw) * bars / cw];
        m_barsU[size_t(x)] = c.u;
        m_barsV[size_t(x)] = c.v;
    }
}

void TestPicture::render(const YuvImage& out, int64_t frame, uint32_t stamp) const
{
    using namespace TestPictureDetail;
    const int w = m_width;
    const int h = m_height;
    const int cw = (w + 1) / 2;
    const int ch = (h + 1) / 2;

    // Bars sliding left by 4 pixels a frame (2 in chroma, keeping luma and chroma aligned).
    const int shift = int((frame * 4) % w) & ~1;
    for (int y = 0; y < h; ++y)
        std::memcpy(out.y + std::ptrdiff_t(y) * out.yStride, m_barsY.data() + shift, size_t(w));
    for (int y = 0; y < ch; ++y) {
        std::memcpy(out.u + std::ptrdiff_t(y) * out.uStride, m_barsU.data() + shift / 2, size_t(cw));
        std::memcpy(out.v + std::ptrdiff_t(y) * out.vStride, m_barsV.data() + shift / 2, size_t(cw));
    }

    // A dark box bouncing between the edges: dark, so that light text laid over the picture stays legible
    // wherever the box passes.
    const int box = std::max(2, (w / 5) & ~1);
    // This is a triangle wave over 0..range. Example with range 100: t = 130 gives p = 130, which
    // comes back down to 200 - 130 = 70.
    const auto bounce = [](int64_t t, int range) {
        if (range <= 0)
            return 0;
        const int64_t p = t % (2 * int64_t(range));
        return int(p < range ? p : 2 * range - p);
    };
    const int bx = bounce(frame * 6, w - box) & ~1;
    // The offset of 2 * kBlock keeps the box's top at row 32 or lower, which is the strip's height
    // at 480 wide (two rows of 16-pixel blocks). The range keeps by + box within the height.
    const int by = bounce(frame * 4 + h / 3, h - box - 2 * kBlock) + 2 * kBlock;
    for (int y = by & ~1; y < std::min(h, by + box); ++y)
        std::memset(out.y + std::ptrdiff_t(y) * out.yStride + bx, kBoxLuma, size_t(std::min(box, w - bx)));
    for (int y = by / 2; y < std::min(ch, (by + box) / 2); ++y) {
        std::memset(out.u + std::ptrdiff_t(y) * out.uStride + bx / 2, 128, size_t(std::min(box, w - bx) / 2));
        std::memset(out.v + std::ptrdiff_t(y) * out.vStride + bx / 2, 128, size_t(std::min(box, w - bx) / 2));
    }

    // The stamp strip: blocks in rows of the picture's top edge, most significant bit first.
    const int block = std::max(2, kBlock * w / kReferenceWidth) & ~1;
    const int perRow = std::max(1, w / block);
    const uint64_t bits = (uint64_t(stamp) << 16) | checkOf(stamp);
    const int rows = (kStampBits + perRow - 1) / perRow;
    for (int y = 0; y < std::min(h, rows * block); ++y) {
        uint8_t* row = out.y + std::ptrdiff_t(y) * out.yStride;
        std::memset(row, kBlack, size_t(w));
        // Block row y / block carries the bits from (y / block) * perRow up to the first bit of
        // the next row.
        for (int i = (y / block) * perRow; i < std::min(kStampBits, (y / block + 1) * perRow); ++i) {
            if ((bits >> (kStampBits - 1 - i)) & 1u)
                std::memset(row + (i % perRow) * block, kWhite, size_t(block));
        }
    }
    // The strip's chroma is set to neutral so its blocks are pure grey and white over the bars.
    for (int y = 0; y < std::min(ch, rows * block / 2); ++y) {
        std::memset(out.u + std::ptrdiff_t(y) * out.uStride, 128, size_t(cw));
        std::memset(out.v + std::ptrdiff_t(y) * out.vStride, 128, size_t(cw));
    }
}

uint32_t TestPicture::stampClock()
{
    // Wraps after 2^32 ms, about 49.7 days.
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

std::optional<uint32_t> TestPicture::readStamp(const QImage& image)
{
    using namespace TestPictureDetail;
    if (image.isNull() || image.width() < 32)
        return std::nullopt;
    const QImage img = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
        ? image
        : image.convertToFormat(QImage::Format_RGB32);
    const int w = img.width();
    const int block = std::max(2, kBlock * w / kReferenceWidth) & ~1;
    const int perRow = std::max(1, w / block);
    uint64_t bits = 0;
    for (int i = 0; i < kStampBits; ++i) {
        const int cx = (i % perRow) * block + block / 2;
        const int cy = (i / perRow) * block + block / 2;
        // Returns nothing when the picture is too short to hold every row of the strip, rather
        // than reading below it.
        if (cy + 1 >= img.height())
            return std::nullopt;
        // A 3×3 patch at the block centre is compared with mid-grey on average, so blur from
        // scaling and compression noise near block edges do not flip a bit.
        int sum = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                sum += qGray(img.pixel(cx + dx, cy + dy));
        bits = (bits << 1) | (sum > 9 * 128 ? 1u : 0u);
    }
    const uint32_t stamp = uint32_t(bits >> 16);
    if (uint16_t(bits & 0xffff) != checkOf(stamp))
        return std::nullopt;
    return stamp;
}

void TestTone::fill(float* out, int count)
{
    constexpr double kPi = 3.14159265358979323846;
    // At 48000 Hz the beep lasts 9600 samples. The sine uses the running position, so a call that
    // ends mid-beep leaves no phase jump.
    const int64_t beep = m_sampleRate / 5; // 200 ms of every second
    for (int i = 0; i < count; ++i, ++m_position) {
        const int64_t inSecond = m_position % m_sampleRate;
        out[i] = inSecond < beep
            ? float(0.2 * std::sin(2.0 * kPi * 440.0 * double(m_position) / double(m_sampleRate)))
            : 0.f;
    }
}

} // namespace media
