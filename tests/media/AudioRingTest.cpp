#include "media/AudioRing.h"
#include "common/CaseNames.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <vector>

namespace AudioRingTestCases {

using testsupport::PrintTo;

using media::AudioRing;

// A ring on a stepped clock. Each frame written carries its own number (from 1), so what is read tells
// which frames are heard and where.
struct SteppedRing {
    SteppedRing(int rate, int channels) : rate(rate), channels(channels), ring(rate, channels, [this] { return now; }) {}

    // Frames [first, first + count) of a stream whose frame 1 has stream time 0.
    void write(int first, int count, int64_t ptsMs)
    {
        std::vector<qint16> samples;
        for (int f = first; f < first + count; ++f)
            samples.insert(samples.end(), size_t(channels), qint16(f % 30000));
        ring.write(ptsMs, reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size() * 2));
    }
    // The frame numbers heard, 0 for silence.
    std::vector<int> read(int frames, int latencyMs = 0)
    {
        std::vector<qint16> samples(size_t(frames * channels), qint16(-1));
        ring.read(samples.data(), frames, latencyMs);
        std::vector<int> heard;
        for (int f = 0; f < frames; ++f)
            heard.push_back(samples[size_t(f * channels)]);
        return heard;
    }

    int rate;
    int channels;
    int64_t now = 10000;
    AudioRing ring;
};

// The first frame number heard and how many silent frames came before it.
struct Start {
    int silence = 0;
    int frame = 0;
};

Start startOf(const std::vector<int>& heard)
{
    Start s;
    while (s.silence < int(heard.size()) && heard[size_t(s.silence)] == 0)
        ++s.silence;
    if (s.silence < int(heard.size()))
        s.frame = heard[size_t(s.silence)];
    return s;
}

struct Timing {
    const char* name;
    int64_t anchorOffsetMs; // the pictures' anchor, against the time the first frame would be heard now
    int64_t ptsMs;          // AudioRing::kNoTime: unknown
    bool anchored;
    Start expected;          // at a rate of 1000 frames a second: a frame is a millisecond
};

class AudioRingTiming : public ::testing::TestWithParam<Timing> {};

// 500 frames written, 400 read at once with 60 ms of output latency: each frame is heard at anchor + its
// time, within the tolerance; without a clock to follow it plays as it comes.
TEST_P(AudioRingTiming, SoundIsHeardAtItsTimeOnThePicturesClock)
{
    const Timing& c = GetParam();
    SteppedRing r(1000, 1);
    constexpr int kLatencyMs = 60;
    if (c.anchored)
        r.ring.setAnchor(r.now + kLatencyMs + c.anchorOffsetMs);
    r.write(1, 500, c.ptsMs);
    const Start s = startOf(r.read(400, kLatencyMs));
    EXPECT_EQ(s.silence, c.expected.silence);
    EXPECT_EQ(s.frame, c.expected.frame);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AudioRingTiming,
    ::testing::Values(Timing{"on time", 0, 0, true, {0, 1}},
                      Timing{"early within the tolerance plays at once", AudioRing::kToleranceMs - 5, 0, true, {0, 1}},
                      Timing{"late within the tolerance plays at once", -(AudioRing::kToleranceMs - 5), 0, true, {0, 1}},
                      Timing{"100 ms early waits behind 100 ms of silence", 100, 0, true, {100, 1}},
                      Timing{"100 ms early by its timestamp", 0, 100, true, {100, 1}},
                      Timing{"100 ms late loses its first 100 ms", -100, 0, true, {0, 101}},
                      Timing{"far earlier than the clock allows plays as it comes", AudioRing::kMaxEarlyMs + 500, 0,
                             true, {0, 1}},
                      Timing{"no pictures' clock plays as it comes", 300, 0, false, {0, 1}},
                      Timing{"no timestamp plays as it comes", 300, AudioRing::kNoTime, true, {0, 1}}),
    testsupport::CaseNames());

// A stream played in 10 ms periods at 44.1 kHz stereo, written in pieces of 1024 frames whose timestamps
// are rounded to the millisecond, as decoded sound comes: heard without a gap and without a drop, in step.
TEST(AudioRing, SteadyPlayingIsSeamless)
{
    SteppedRing r(44100, 2);
    constexpr int kLatencyMs = 60;
    constexpr int kPiece = 1024;
    constexpr int kPeriod = 441; // 10 ms
    r.ring.setAnchor(r.now + kLatencyMs); // stream time 0 is heard from the first read on
    int written = 0;
    std::vector<int> heard;
    for (int step = 0; step < 300; ++step) {
        // The sound thread keeps a quarter of a second ahead.
        const int64_t playedMs = int64_t(step) * 10;
        while (std::floor(double(written) * 1000 / 44100) < double(playedMs + 250)) {
            r.write(written + 1, kPiece, int64_t(std::floor(double(written) * 1000 / 44100)));
            written += kPiece;
        }
        const std::vector<int> got = r.read(kPeriod, kLatencyMs);
        heard.insert(heard.end(), got.begin(), got.end());
        r.now += 10;
    }
    ASSERT_EQ(heard.size(), size_t(300 * kPeriod));
    for (size_t i = 0; i < heard.size(); ++i)
        ASSERT_EQ(heard[i], int((i + 1) % 30000)) << "at frame " << i;
}

// The pictures' clock moves earlier while sound waits (the player catches up with the live edge): the sound
// that became late is dropped, so it stays with the pictures; sound beyond the capacity drops the oldest.
TEST(AudioRing, FollowsTheClockAndKeepsTheNewestWhenFull)
{
    SteppedRing r(1000, 1);
    r.ring.setAnchor(r.now);
    r.write(1, 500, 0);
    EXPECT_EQ(startOf(r.read(100)).frame, 1);
    r.now += 100;
    r.ring.setAnchor(r.now - 300); // frame 101 was due 200 ms ago
    const Start after = startOf(r.read(50));
    EXPECT_EQ(after.silence, 0);
    EXPECT_EQ(after.frame, 301);

    r.ring.clear();
    EXPECT_EQ(r.ring.anchor(), AudioRing::kNoTime);
    r.write(1, AudioRing::kCapacityMs + 250, AudioRing::kNoTime);
    EXPECT_EQ(r.ring.bufferedFrames(), AudioRing::kCapacityMs);
    EXPECT_EQ(startOf(r.read(10)).frame, 251);
    // Run dry: silence, and no sound reported.
    std::vector<qint16> out(2000, qint16(-1));
    r.ring.clear();
    EXPECT_FALSE(r.ring.read(out.data(), 2000, 0));
    EXPECT_EQ(std::count(out.begin(), out.end(), qint16(0)), 2000);
}

} // namespace AudioRingTestCases
