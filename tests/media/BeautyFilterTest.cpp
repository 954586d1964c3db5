/*
 * Tests media::BeautyFilter on a synthetic 480 x 800 planar picture, and tests that
 * media::encodingPreset clamps its index. Each filter test builds a fresh Picture and configures a
 * filter with setSettings. It then runs apply() on the planes given by image() and compares luma
 * statistics or raw planes before and after. Every Picture is seeded the same way, so two
 * constructions are byte-identical, and the identity test relies on that when it compares a
 * filtered picture with an untouched one.
 */
#include "media/BeautyFilter.h"
#include "media/Presets.h"

#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include <vector>

namespace BeautyFilterTestCases {

// A 480 x 800 picture: left half flat grey with grain (skin), right half a hard black/white edge.
struct Picture {
    // Luma plane, one byte per pixel, row-major with 480 bytes per row; the constructor fills it.
    std::vector<uint8_t> y = std::vector<uint8_t>(480 * 800);
    // The chroma planes are half width and half height and all neutral 128, so only the filter can
    // move meanV away from 128.
    std::vector<uint8_t> u = std::vector<uint8_t>(240 * 400, 128);
    std::vector<uint8_t> v = std::vector<uint8_t>(240 * 400, 128);

    Picture()
    {
        // A fixed seed gives every Picture the same grain, so two constructions compare equal byte
        // for byte.
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> grain(-10, 10);
        // Columns 0..239 get 110..130, columns 240..359 get 20 and columns 360..479 get 230, so
        // the hard edge sits at x = 360.
        for (int row = 0; row < 800; ++row)
            for (int x = 0; x < 480; ++x)
                y[size_t(row * 480 + x)] = x < 240 ? uint8_t(120 + grain(rng)) : (x < 360 ? 20 : 230);
    }
    media::YuvImage image()
    {
        // The planes are handed over by pointer, so apply() writes straight into this Picture's
        // vectors; the numbers match the plane widths 480 and 240 and the 480 x 800 size.
        return {y.data(), u.data(), v.data(), 480, 240, 240, 480, 800};
    }
    // Mean and spread of the luma in columns [x0, x1) of the middle rows.
    std::pair<double, double> stats(int x0, int x1) const
    {
        double sum = 0, sq = 0;
        int n = 0;
        // Only rows 100..699 are used, which keeps the statistics away from the top and bottom
        // borders.
        for (int row = 100; row < 700; ++row)
            for (int x = x0; x < x1; ++x) {
                const double p = y[size_t(row * 480 + x)];
                sum += p;
                sq += p * p;
                ++n;
            }
        const double mean = sum / n;
        // Population standard deviation as sqrt(E[p²] - mean²); uniform grain of -10..10 gives
        // about sqrt(440/12) ≈ 6.
        return {mean, std::sqrt(sq / n - mean * mean)};
    }
    double meanV() const
    {
        double s = 0;
        for (uint8_t p : v)
            s += p;
        return s / double(v.size());
    }
};

TEST(BeautyFilter, OffOrZeroLeavesThePictureAlone)
{
    // Two settings must both count as identity: a disabled filter at full strengths, and an
    // enabled one with every strength zero.
    for (const media::BeautySettings s : {media::BeautySettings{false, 1.f, 1.f, 1.f}, media::BeautySettings{true, 0, 0, 0}}) {
        Picture p;
        const Picture original;
        media::BeautyFilter f;
        f.setSettings(s);
        EXPECT_TRUE(f.isIdentity());
        f.apply(p.image());
        EXPECT_EQ(p.y, original.y);
        EXPECT_EQ(p.v, original.v);
    }
}

TEST(BeautyFilter, SmoothsGrainButKeepsEdges)
{
    Picture p;
    const auto grainBefore = p.stats(20, 220);
    media::BeautyFilter f;
    f.setSettings({true, 1.f, 0, 0});
    f.apply(p.image());
    const auto grainAfter = p.stats(20, 220);
    // The grain spread must drop below half (from about 6 to under 3), while the mean brightness
    // moves by less than 2 levels.
    EXPECT_LT(grainAfter.second, grainBefore.second * 0.5);
    EXPECT_NEAR(grainAfter.first, grainBefore.first, 2.0);
    // The edge between the dark and the light band stays within two pixels.
    for (int row = 100; row < 700; row += 50) {
        // Column 357 is in the dark band (20) and column 362 in the light band (230), two pixels
        // on either side of the edge.
        EXPECT_LE(p.y[size_t(row * 480 + 357)], 30);
        EXPECT_GE(p.y[size_t(row * 480 + 362)], 220);
    }
}

TEST(BeautyFilter, WhitenessBrightensAndRednessWarms)
{
    Picture p;
    const double lumaBefore = p.stats(20, 220).first;
    const double vBefore = p.meanV();
    media::BeautyFilter f;
    f.setSettings({true, 0.f, 0.5f, 0.5f});
    f.apply(p.image());
    // Mean skin luma (about 120) must rise by more than 10, and the mean of the whole V plane
    // (128) by more than 3.
    EXPECT_GT(p.stats(20, 220).first, lumaBefore + 10);
    EXPECT_GT(p.meanV(), vBefore + 3);
    // Dark stays dark, white stays white.
    EXPECT_LE(p.y[size_t(400 * 480 + 300)], 40);
    // Column 300 above lies in the 20 band and column 400 in the 230 band, both on the middle row
    // 400.
    EXPECT_GE(p.y[size_t(400 * 480 + 400)], 230);
}

TEST(BeautyFilter, StrengthsAreClamped)
{
    media::BeautyFilter f;
    // 7 must clamp to 1, and both -1 and NaN must end at 0.
    f.setSettings({true, 7.f, -1.f, NAN});
    EXPECT_EQ(f.settings().smoothing, 1.f);
    EXPECT_EQ(f.settings().redness, 0.f);
    EXPECT_EQ(f.settings().whiteness, 0.f);
}

TEST(Presets, IndexIsClamped)
{
    // Index -3 falls to the lowest preset and 12 to the highest; index 5 runs at 24 fps with a key
    // frame every 72 pictures, which is three seconds.
    EXPECT_EQ(media::encodingPreset(-3).bitRate, 600000);
    EXPECT_EQ(media::encodingPreset(12).bitRate, 1500000);
    EXPECT_EQ(media::encodingPreset(5).frameRate, 24);
    EXPECT_EQ(media::encodingPreset(5).keyFrameInterval, 72);
}

} // namespace BeautyFilterTestCases
