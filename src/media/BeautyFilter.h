#pragma once
#include "media/YuvImage.h"

#include <array>
#include <cstdint>
#include <vector>

namespace media {

// Strengths run from 0 (off) to 1 (strongest); values outside are clamped.
struct BeautySettings {
    bool enabled = false;
    float smoothing = 0.f;
    float redness = 0.f;
    float whiteness = 0.f;

    bool operator==(const BeautySettings&) const = default;
};

// The beauty filter on planar YUV 4:2:0, in place:
// - smoothing: an edge-preserving blur of the luma plane. A separable box blur (running sums, radius
//   growing with the strength) is blended into the picture with a weight that falls off with the
//   local difference, so flat skin is smoothed and edges (eyes, hair, outlines) stay sharp;
// - whiteness: a logarithmic brightening curve on luma, blended in by the strength;
// - redness: a push of the red-difference chroma towards red, strongest for neutral colours.
// Every per-pixel step is a table look-up or a few integer operations.
class BeautyFilter {
public:
    void setSettings(const BeautySettings& settings);
    const BeautySettings& settings() const { return m_settings; }
    // True when apply() would leave every picture as it is.
    bool isIdentity() const;

    void apply(const YuvImage& image);

private:
    void smoothLuma(const YuvImage& image);
    void mapPlane(uint8_t* plane, int stride, int width, int height, const std::array<uint8_t, 256>& lut);

    BeautySettings m_settings;
    int m_radius = 0;
    int m_weightBase = 0;  // blend weight of the blur at no difference (0..256)
    int m_weightSlope = 0; // weight lost per unit of difference, in 1/256
    std::array<uint8_t, 256> m_lumaCurve{}; // whiteness
    std::array<uint8_t, 256> m_uCurve{};    // redness
    std::array<uint8_t, 256> m_vCurve{};
    std::vector<uint8_t> m_rows;     // the last original rows (the picture is filtered in place)
    std::vector<uint16_t> m_columns; // vertical box sums
    std::vector<uint16_t> m_padded;  // the vertical sums with their edges repeated
    std::vector<uint16_t> m_box;     // box sums of one row
};

} // namespace media
