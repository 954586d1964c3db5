#include "media/PictureClock.h"
#include "common/CaseNames.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <vector>

namespace PictureClockTestCases {

using testsupport::PrintTo;

using media::PictureClock;

constexpr int64_t kFrameMs = 33;

struct Shown {
    int64_t pts;
    int64_t arrivedAt;
    int64_t shownAt;
};

struct Playback {
    std::vector<Shown> shown;
    int skipped = 0;
};

// A presenter on a simulated clock: picture k (timestamp k * 33 ms) arrives at arrival(k); each is
// decoded once it has arrived and the one before it is done, and shown when the clock says.
// `decodeStartMs` delays the first decode (a slow start).
Playback simulate(const std::function<int64_t(int)>& arrival, int frames, int64_t decodeStartMs = 0)
{
    PictureClock clock;
    Playback run;
    int heard = 0;
    int64_t now = decodeStartMs;
    const auto hearUntil = [&](int64_t t) {
        while (heard < frames && arrival(heard) <= t) {
            clock.arrived(heard * kFrameMs, arrival(heard));
            ++heard;
        }
    };
    for (int k = 0; k < frames; ++k) {
        now = std::max(now, arrival(k));
        hearUntil(now);
        const PictureClock::Decision d = clock.schedule(k * kFrameMs, now);
        if (d.action == PictureClock::Action::Skip) {
            ++run.skipped;
            continue;
        }
        now = std::max(now, d.dueMs);
        hearUntil(now);
        run.shown.push_back({k * kFrameMs, arrival(k), now});
    }
    return run;
}

struct SteadyCase {
    const char* name;
    std::function<int64_t(int)> arrival;
    int64_t decodeStartMs;
};

class PictureClockSteady : public ::testing::TestWithParam<SteadyCase> {};

// Pictures that keep coming steadily are shown soon after they arrive, whatever the start was like: within
// two seconds the player is at the live edge.
TEST_P(PictureClockSteady, CatchesUpWithTheLiveEdge)
{
    const SteadyCase& c = GetParam();
    const Playback run = simulate(c.arrival, 300, c.decodeStartMs);
    ASSERT_FALSE(run.shown.empty());
    EXPECT_EQ(run.shown.front().pts, 0) << "the first picture is shown at once";
    EXPECT_LE(run.shown.front().shownAt, std::max(c.decodeStartMs, c.arrival(0)));
    for (const Shown& s : run.shown) {
        if (s.shownAt >= 2000) {
            EXPECT_LE(s.shownAt - s.arrivedAt, 40) << "picture " << s.pts << " shown at " << s.shownAt;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, PictureClockSteady,
    ::testing::Values(
        // A server hands out the 2.5 s of pictures it kept within 100 ms, then the stream goes on live.
        SteadyCase{"cachedGroup", [](int k) { return k <= 75 ? int64_t(k) * 100 / 75 : int64_t(k) * kFrameMs - 2375; }, 0},
        // A live stream whose first picture took half a second to decode.
        SteadyCase{"slowStart", [](int k) { return int64_t(k) * kFrameMs; }, 500}),
    testsupport::CaseNames());

struct BurstCase {
    const char* name;
    std::function<int64_t(int)> arrival;
};

class PictureClockBursts : public ::testing::TestWithParam<BurstCase> {};

// Bursts with pauses between them never look steady: every picture is shown, at its own pace.
TEST_P(PictureClockBursts, KeepTheirPace)
{
    const BurstCase& c = GetParam();
    const Playback run = simulate(c.arrival, 180);
    EXPECT_EQ(run.skipped, 0);
    ASSERT_EQ(run.shown.size(), 180u);
    for (const Shown& s : run.shown)
        EXPECT_EQ(s.shownAt - run.shown.front().shownAt, s.pts);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, PictureClockBursts,
    ::testing::Values(
        // Segments of 30 pictures: three at once to start, then one each second.
        BurstCase{"segments", [](int k) { return std::max<int64_t>(0, (k / 30 - 2) * int64_t(1000)); }},
        // A file read ahead: everything at once.
        BurstCase{"file", [](int) { return int64_t(0); }}),
    testsupport::CaseNames());

// A live stream whose sound comes 150 ms behind its pictures, which the sound output needs 100 ms ahead:
// the first picture is still shown at once, then the pictures wait for the sound, and from then on every
// sound reaches the output in time, also after catching up.
TEST(PictureClock, PicturesWaitForSoundThatComesLate)
{
    constexpr int64_t kSoundMs = 23;
    constexpr int64_t kSoundBehindMs = 150;
    constexpr int64_t kLeadMs = 100;
    PictureClock clock;
    int nextSound = 0;
    const auto hearSoundUntil = [&](int64_t t) {
        for (; nextSound * kSoundMs + kSoundBehindMs <= t; ++nextSound) {
            const int64_t arrival = nextSound * kSoundMs + kSoundBehindMs;
            clock.soundArrived(nextSound * kSoundMs, arrival, kLeadMs);
            if (arrival >= 100) {
                EXPECT_GE(clock.anchorMs() + nextSound * kSoundMs, arrival + kLeadMs) << "sound " << nextSound;
            }
        }
    };
    int64_t now = 0;
    for (int k = 0; k < 300; ++k) {
        now = std::max(now, k * kFrameMs);
        hearSoundUntil(now);
        clock.arrived(k * kFrameMs, k * kFrameMs);
        const PictureClock::Decision d = clock.schedule(k * kFrameMs, now);
        ASSERT_EQ(d.action, PictureClock::Action::Show);
        if (k == 0) {
            EXPECT_EQ(d.dueMs, 0);
        }
        now = std::max(now, d.dueMs);
    }
    hearSoundUntil(now);
    // In step with the sound, and no later than that.
    EXPECT_EQ(clock.anchorMs(), kSoundBehindMs + kLeadMs);
}

TEST(PictureClock, LatePicturesAreSkippedAndAJumpStartsTheClockAgain)
{
    PictureClock clock;
    EXPECT_EQ(clock.schedule(0, 1000).action, PictureClock::Action::Show);
    EXPECT_EQ(clock.schedule(kFrameMs, 1000).dueMs, 1000 + kFrameMs);
    // 1.5 s late: not shown.
    EXPECT_EQ(clock.schedule(2 * kFrameMs, 2600).action, PictureClock::Action::Skip);
    // A timestamp far ahead (a restarted stream): shown at once, and the pace goes on from it.
    const PictureClock::Decision jump = clock.schedule(600000, 2700);
    EXPECT_EQ(jump.action, PictureClock::Action::Show);
    EXPECT_EQ(jump.dueMs, 2700);
    EXPECT_EQ(clock.schedule(600000 + kFrameMs, 2710).dueMs, 2700 + kFrameMs);
}

} // namespace PictureClockTestCases
