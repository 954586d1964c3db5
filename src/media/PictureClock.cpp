#include "media/PictureClock.h"

#include <algorithm>
#include <cstdlib>

namespace media {

void PictureClock::reset()
{
    m_anchored = false;
    m_shownAny = false;
    m_anchorMs = 0;
    m_arrivals.clear();
}

void PictureClock::note(int64_t arrivalMs, int64_t lagMs)
{
    m_arrivals.push_back({arrivalMs, lagMs});
    // One sample more than the window holds, so the window's start is known to be covered.
    while (m_arrivals.size() > 2 && m_arrivals[1].atMs <= arrivalMs - m_options.windowMs)
        m_arrivals.pop_front();
}

void PictureClock::arrived(int64_t ptsMs, int64_t arrivalMs)
{
    note(arrivalMs, arrivalMs - ptsMs);
}

void PictureClock::soundArrived(int64_t ptsMs, int64_t arrivalMs, int64_t leadMs)
{
    const int64_t lag = arrivalMs - ptsMs + leadMs;
    note(arrivalMs, lag);
    // Too late for the anchor (and not a timeline of its own): the pictures wait for the sound.
    if (m_anchored && lag > m_anchorMs && lag - m_anchorMs <= m_options.discontinuityMs)
        m_anchorMs = lag;
}

void PictureClock::catchUp()
{
    if (m_arrivals.size() < 2 || m_arrivals.back().atMs - m_arrivals.front().atMs < m_options.windowMs)
        return;
    int64_t latest = m_arrivals.front().lagMs;
    for (size_t i = 1; i < m_arrivals.size(); ++i) {
        if (m_arrivals[i].atMs - m_arrivals[i - 1].atMs > m_options.maxGapMs)
            return;
        latest = std::max(latest, m_arrivals[i].lagMs);
    }
    // Every picture of the window would still have been on time with this anchor.
    if (latest < m_anchorMs)
        m_anchorMs = latest;
}

PictureClock::Decision PictureClock::schedule(int64_t ptsMs, int64_t nowMs)
{
    if (!m_anchored) {
        m_anchorMs = nowMs - ptsMs;
        m_anchored = true;
    } else if (std::abs(m_anchorMs + ptsMs - nowMs) > m_options.discontinuityMs) {
        m_anchorMs = nowMs - ptsMs;
        m_arrivals.clear(); // lags measured on the old timeline
    } else {
        catchUp();
    }
    const int64_t due = m_anchorMs + ptsMs;
    if (m_shownAny && nowMs - due > m_options.maxLateMs)
        return {Action::Skip, due};
    m_shownAny = true;
    return {Action::Show, due};
}

} // namespace media
