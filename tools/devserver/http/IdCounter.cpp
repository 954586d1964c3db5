/*
 * Hands out ascending ids up to kMaxId and restores or raises the next one.
 */
#include "devserver/http/IdCounter.h"

#include <QtDebug>

#include <algorithm>
#include <utility>

namespace devserver {

qint64 IdCounter::take()
{
    if (!hasLeft())
        qFatal("IdCounter: an id was taken with none left (hasLeft() is asked first)");
    return m_next++;
}

void IdCounter::setNext(qint64 next)
{
    m_next = std::clamp(next, m_first, kMaxId + 1);
}

qint64 IdCounter::keepAbove(qint64 taken)
{
    if (taken < m_next)
        return -1;
    // Taken at or past kMaxId leaves none (next = kMaxId + 1) instead of overflowing.
    return std::exchange(m_next, taken >= kMaxId ? kMaxId + 1 : taken + 1);
}

} // namespace devserver
