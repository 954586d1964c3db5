#include "media/BeautyFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace media {

namespace BeautyFilterDetail {

float clamp01(float v)
{
    return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
}

uint8_t clampByte(float v)
{
    return uint8_t(std::clamp(int(std::lround(v)), 0, 255));
}

// Differences below this count as texture to smooth; above it as an edge to keep.
constexpr float kEdgeThreshold = 28.f;
// Brightening curve: 255 * log(1 + x (b - 1)) / log(b) for x in 0..1.
constexpr float kWhitenBase = 4.f;
// Largest shift of the red-difference chroma at full redness.
constexpr float kRedShift = 12.f;
constexpr float kBlueShift = 4.f;
constexpr int kMaxRadius = 6; // (2 * 6 + 1)^2 * 255 still fits 16 bits

} // namespace BeautyFilterDetail

void BeautyFilter::setSettings(const BeautySettings& requested)
{
    using namespace BeautyFilterDetail;
    BeautySettings s = requested;
    s.smoothing = clamp01(s.smoothing);
    s.redness = clamp01(s.redness);
    s.whiteness = clamp01(s.whiteness);
    m_settings = s;

    m_radius = s.smoothing > 0.f ? 1 + int(std::lround(s.smoothing * float(kMaxRadius - 1))) : 0;
    // weight(d) = base * max(0, 1 - |d| / threshold)
    m_weightBase = int(std::lround(256.f * s.smoothing));
    m_weightSlope = int(std::lround(256.f * float(m_weightBase) / kEdgeThreshold));
    const float logBase = std::log(kWhitenBase);
    for (int i = 0; i < 256; ++i) {
        const float x = float(i) / 255.f;
        const float curve = 255.f * std::log(1.f + x * (kWhitenBase - 1.f)) / logBase;
        m_lumaCurve[i] = clampByte(float(i) + s.whiteness * (curve - float(i)));
        const float neutral = 1.f - std::abs(float(i) - 128.f) / 128.f; // 1 at grey, 0 at the extremes
        m_vCurve[i] = clampByte(float(i) + s.redness * kRedShift * neutral);
        m_uCurve[i] = clampByte(float(i) - s.redness * kBlueShift * neutral);
    }
}

bool BeautyFilter::isIdentity() const
{
    return !m_settings.enabled
        || (m_settings.smoothing <= 0.f && m_settings.redness <= 0.f && m_settings.whiteness <= 0.f);
}

void BeautyFilter::apply(const YuvImage& image)
{
    if (isIdentity() || image.width <= 0 || image.height <= 0)
        return;
    if (m_radius > 0)
        smoothLuma(image); // also applies the luma curve
    else if (m_settings.whiteness > 0.f)
        mapPlane(image.y, image.yStride, image.width, image.height, m_lumaCurve);
    if (m_settings.redness > 0.f) {
        mapPlane(image.u, image.uStride, image.chromaWidth(), image.chromaHeight(), m_uCurve);
        mapPlane(image.v, image.vStride, image.chromaWidth(), image.chromaHeight(), m_vCurve);
    }
}

void BeautyFilter::mapPlane(uint8_t* plane, int stride, int width, int height, const std::array<uint8_t, 256>& lut)
{
    for (int y = 0; y < height; ++y) {
        uint8_t* row = plane + std::ptrdiff_t(y) * stride;
        for (int x = 0; x < width; ++x)
            row[x] = lut[row[x]];
    }
}

// The inner loops are plain integer arithmetic over rows: let the compiler use SIMD for them.
#pragma GCC push_options
#pragma GCC optimize("O3")

void BeautyFilter::smoothLuma(const YuvImage& image)
{
    const int w = image.width;
    const int h = image.height;
    const int r = m_radius;
    const int ringRows = 2 * r + 2; // holds the original of every row still to be subtracted
    m_rows.resize(size_t(ringRows) * size_t(w));
    m_columns.assign(size_t(w), 0);
    m_box.resize(size_t(w));
    m_padded.resize(size_t(w + 2 * r + 1));
    uint16_t* padded = m_padded.data();
    uint16_t* col = m_columns.data();
    uint16_t* box = m_box.data();
    const auto row = [&](int y) { return image.y + std::ptrdiff_t(y) * image.yStride; };
    const auto saved = [&](int y) { return m_rows.data() + size_t(y % ringRows) * size_t(w); };

    // Vertical sums of rows -r..r, the border row repeated.
    for (int k = -r; k <= r; ++k) {
        const uint8_t* src = row(std::clamp(k, 0, h - 1));
        for (int x = 0; x < w; ++x)
            col[x] = uint16_t(col[x] + src[x]);
    }
    const int side = 2 * r + 1;
    const int inverse = (65536 + side * side / 2) / (side * side);
    const int base = m_weightBase;
    const int slope = m_weightSlope;
    const bool whiten = m_settings.whiteness > 0.f;
    const uint8_t* curve = m_lumaCurve.data();

    for (int y = 0; y < h; ++y) {
        uint8_t* pix = row(y);
        std::copy(pix, pix + w, saved(y));

        // Horizontal running sum of the column sums (edges repeated): the box sum around each pixel.
        std::fill(padded, padded + r, col[0]);
        std::copy(col, col + w, padded + r);
        std::fill(padded + r + w, padded + 2 * r + w + 1, col[w - 1]);
        int sum = 0;
        for (int k = 0; k < side; ++k)
            sum += padded[k];
        for (int x = 0; x < w; ++x) {
            box[x] = uint16_t(sum);
            sum += padded[x + side] - padded[x];
        }

        // Blend the blur in where the picture is flat.
        for (int x = 0; x < w; ++x) {
            const int blur = std::min((int(box[x]) * inverse) >> 16, 255);
            const int p = pix[x];
            const int d = blur - p;
            const int weight = std::max(0, base - ((std::abs(d) * slope) >> 8));
            pix[x] = uint8_t(p + ((d * weight) >> 8));
        }
        if (whiten) {
            for (int x = 0; x < w; ++x)
                pix[x] = curve[pix[x]];
        }

        // Slide the vertical window down one row.
        const int addRow = std::min(y + r + 1, h - 1);
        const uint8_t* add = addRow > y ? row(addRow) : saved(addRow); // rows up to y are filtered already
        const uint8_t* sub = saved(std::max(y - r, 0));
        for (int x = 0; x < w; ++x)
            col[x] = uint16_t(col[x] + add[x] - sub[x]);
    }
}

#pragma GCC pop_options

} // namespace media
