#include "devserver/http/SmsTries.h"

#include <QDateTime>

namespace devserver {

namespace SmsTriesDetail {

// The phone's number as the key of its count; -1 for what is not eleven ASCII digits.
qint64 keyOf(const QString& phone)
{
    if (phone.size() != 11)
        return -1;
    qint64 key = 0;
    for (const QChar c : phone) {
        if (c < u'0' || c > u'9')
            return -1;
        key = key * 10 + (c.unicode() - u'0');
    }
    return key;
}

} // namespace SmsTriesDetail

qint64 SmsTries::now() const
{
    return m_clock ? m_clock() : QDateTime::currentSecsSinceEpoch();
}

void SmsTries::turn(qint64 t)
{
    if (t < m_generationStart + kWindowSeconds)
        return;
    if (t < m_generationStart + 2 * kWindowSeconds) {
        m_previous = std::move(m_current);
        m_current = Counts();
        m_generationStart += kWindowSeconds;
    } else {
        m_previous = Counts();
        m_current = Counts();
        m_generationStart = t;
    }
}

SmsTries::Count* SmsTries::find(qint64 phone, qint64 t)
{
    turn(t);
    for (Counts* counts : {&m_current, &m_previous}) {
        const auto it = counts->find(phone);
        if (it == counts->end())
            continue;
        if (t - qint64(it->since) < kWindowSeconds)
            return &*it;
        counts->erase(it);
        return nullptr;
    }
    return nullptr;
}

bool SmsTries::hasRoom(qint64 t)
{
    if (counted() < m_maxPhones)
        return true;
    if (t == m_lastSweep)
        return false;
    m_lastSweep = t;
    m_previous.removeIf([t](const Counts::iterator& it) { return t - qint64(it->since) >= kWindowSeconds; });
    return counted() < m_maxPhones;
}

SmsTries::Check SmsTries::check(const QString& phone)
{
    const qint64 key = SmsTriesDetail::keyOf(phone);
    if (key < 0)
        return Check::Locked;
    const qint64 t = now();
    if (const Count* count = find(key, t))
        return int(count->wrong) < kMaxWrongTries ? Check::Allowed : Check::Locked;
    return hasRoom(t) ? Check::Allowed : Check::Busy;
}

void SmsTries::wrong(const QString& phone)
{
    const qint64 key = SmsTriesDetail::keyOf(phone);
    if (key < 0)
        return;
    const qint64 t = now();
    if (Count* count = find(key, t)) {
        ++count->wrong;
        return;
    }
    // check() made sure of the room; a phone checked without it is held all the same rather than forgotten.
    hasRoom(t);
    m_current.insert(key, Count{quint32(t), 1});
}

void SmsTries::right(const QString& phone)
{
    const qint64 key = SmsTriesDetail::keyOf(phone);
    m_current.remove(key);
    m_previous.remove(key);
}

} // namespace devserver
