#pragma once
#include <QtGlobal>

#include <algorithm>

namespace devserver {

// How a request, an answer or what a room sends keeps up with an honest pace: kBytesPerSecond, a slow link's (a
// 256 kbit/s download moves 32 times as much, a request dripped a byte a second a thousandth). Each byte that
// moves buys 1000 / kBytesPerSecond ms. What is bought runs at most kAheadMs ahead of now (a burst keeps it at the
// pace for no longer than that), and counts from no further back than kWindowMs, so the figure tells how it
// moved over the last seconds, not over its whole life. It keeps up while what it bought reaches back to within
// kSlackMs of now (what a slow reader takes shows in pieces as its receive window opens, a second apart);
// behind() tells by how much it does not. A byte counts once: as its client sends it (a request), or as its
// client's reader takes it (what the client is sent).
struct Pace {
    static constexpr qint64 kBytesPerSecond = 1024;
    static constexpr qint64 kAheadMs = 2000;
    static constexpr qint64 kWindowMs = 4000;
    static constexpr qint64 kSlackMs = 1000;

    qint64 paidUntil = 0;

    // A request begins owing the slack: its first bytes must bring it up to the pace.
    void start(qint64 now) { paidUntil = now - kSlackMs; }
    // An answer begins a second ahead: its client shows what it reads only once its reader has read enough for
    // its receive window to open again (what fills its buffers first is no sign of a reader).
    void begin(qint64 now) { paidUntil = now + kSlackMs; }
    // A client that has taken all it was sent keeps up, as far ahead as a burst takes it.
    void keepUp(qint64 now) { paidUntil = now + kAheadMs; }
    void moved(qint64 now, qint64 bytes)
    {
        paidUntil = std::min(std::max(paidUntil, now - kWindowMs) + bytes * 1000 / kBytesPerSecond, now + kAheadMs);
    }
    // Milliseconds behind the honest pace: it keeps up while what it bought reaches past that (less than 0).
    qint64 behind(qint64 now) const { return now - kSlackMs - paidUntil; }
};

} // namespace devserver
