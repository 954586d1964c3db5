#pragma once
#include <cstdint>
#include <deque>

namespace media {

// When to show each decoded picture of a live stream, in wall-clock milliseconds.
//
// The clock is anchored on the first picture, which is shown at once. From then on a picture is due at
// anchor + its timestamp. The clock also hears when each picture's packet arrived (arrived()): while
// packets have been coming steadily for a window, every picture of that window would still have been on
// time with the anchor moved to the latest of them, and the anchor moves there. That catches up with the
// live edge when a server starts a player with the last group of pictures it kept (which comes in a burst,
// then the stream goes on live), and drops delay a late first picture would otherwise keep for good.
// Bursts with gaps between them (segmented streams, a file read ahead) never form a steady window, so
// their pictures keep their pace. Pictures more than maxLateMs late are skipped; a timestamp jump of more
// than discontinuityMs either way starts the clock again.
//
// The stream's sound is heard at anchor + its timestamp too (AudioRing), and must be in the sound output a
// lead before that. A late picture is still shown, but late sound is dropped: sound that comes too late
// for the anchor moves the anchor later instead (the pictures wait for it), and catching up keeps every
// sound of the window on time as well as every picture.
//
// Not thread-safe; times are plain numbers, so it runs on any clock.
class PictureClock {
public:
    struct Options {
        int64_t maxLateMs = 1000;
        int64_t windowMs = 1000;       // how long arrivals must have been steady before the anchor moves
        int64_t maxGapMs = 250;        // a longer pause between two arrivals is not steady
        int64_t discontinuityMs = 5000;
    };
    enum class Action { Show, Skip };
    struct Decision {
        Action action;
        int64_t dueMs; // Show: when (at or before now: at once)
    };

    PictureClock() = default;
    explicit PictureClock(const Options& options) : m_options(options) {}

    // The packet of the picture with timestamp ptsMs came in at arrivalMs.
    void arrived(int64_t ptsMs, int64_t arrivalMs);
    // The packet of the sound with timestamp ptsMs came in at arrivalMs; it must reach the output leadMs
    // before it is heard.
    void soundArrived(int64_t ptsMs, int64_t arrivalMs, int64_t leadMs);
    // Arrival times since the last call say nothing about the stream (reading was held back).
    void forgetArrivals() { m_arrivals.clear(); }
    // The picture with timestamp ptsMs is decoded at nowMs. The first picture is always shown.
    Decision schedule(int64_t ptsMs, int64_t nowMs);
    void reset();

    bool anchored() const { return m_anchored; }
    // Wall time minus timestamp: a picture is due at anchorMs() + its timestamp.
    int64_t anchorMs() const { return m_anchorMs; }

private:
    struct Arrival {
        int64_t atMs;
        int64_t lagMs; // arrival time minus timestamp
    };
    void catchUp();
    // Notes an arrival whose lag the anchor must cover.
    void note(int64_t arrivalMs, int64_t lagMs);

    Options m_options;
    bool m_anchored = false;
    bool m_shownAny = false;
    int64_t m_anchorMs = 0;
    std::deque<Arrival> m_arrivals;
};

} // namespace media
