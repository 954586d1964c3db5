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

// The key of a client address's count (0 for none): its text's hash, 64 bits, so that a table of millions
// holds no text. Addresses come from the system, not from the client, so two that share a key are as rare as
// chance makes them, and then only share one part.
qint64 addressKeyOf(const QString& address)
{
    if (address.isEmpty())
        return 0;
    const qint64 key = qint64(qHashBits(address.constData(), size_t(address.size()) * sizeof(QChar), 0x5eed));
    return key == 0 ? 1 : key;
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
        m_previousAddresses = std::move(m_currentAddresses);
        m_currentAddresses = Counts();
        m_previousBySecond = m_currentBySecond;
        m_currentBySecond.fill(0);
        m_generationStart += kWindowSeconds;
    } else {
        m_previous = Counts();
        m_current = Counts();
        m_previousBySecond.fill(0);
        m_currentBySecond.fill(0);
        m_previousAddresses = Counts();
        m_currentAddresses = Counts();
        m_generationStart = t;
    }
}

SmsTries::Count* SmsTries::find(Counts& current, Counts& previous, qint64 key, qint64 t)
{
    for (Counts* counts : {&current, &previous}) {
        const auto it = counts->find(key);
        if (it == counts->end())
            continue;
        if (t - qint64(it->since) < kWindowSeconds)
            return &*it;
        forget(*counts, it);
        return nullptr;
    }
    return nullptr;
}

int SmsTries::secondOf(qint64 since, qint64 generationStart)
{
    return int(qBound<qint64>(0, since - generationStart, kWindowSeconds - 1));
}

void SmsTries::forget(Counts& counts, Counts::iterator it)
{
    if (&counts == &m_current)
        --m_currentBySecond[secondOf(it->since, m_generationStart)];
    else if (&counts == &m_previous)
        --m_previousBySecond[secondOf(it->since, m_generationStart - kWindowSeconds)];
    counts.erase(it);
}

qsizetype SmsTries::live(qint64 t) const
{
    // Every window of the current generation is open; of the generation before, those that began less than
    // a window before t, in its seconds after t's.
    qsizetype open = m_current.size();
    for (qint64 s = qMax<qint64>(0, t - m_generationStart + 1); s < kWindowSeconds; ++s)
        open += m_previousBySecond[size_t(s)];
    return open;
}

bool SmsTries::hasRoom(qint64 t)
{
    if (counted() < m_maxPhones && m_currentAddresses.size() + m_previousAddresses.size() < m_maxPhones)
        return true;
    if (t == m_lastSweep)
        return false;
    m_lastSweep = t;
    const auto passed = [t](const Counts::iterator& it) { return t - qint64(it->since) >= kWindowSeconds; };
    m_previous.removeIf([&](const Counts::iterator& it) {
        if (!passed(it))
            return false;
        --m_previousBySecond[secondOf(it->since, m_generationStart - kWindowSeconds)];
        return true;
    });
    m_previousAddresses.removeIf(passed);
    return counted() < m_maxPhones && m_currentAddresses.size() + m_previousAddresses.size() < m_maxPhones;
}

bool SmsTries::addressHasRoom(qint64 address, qint64 t)
{
    if (address == 0 || live(t) < m_maxPhones / 2)
        return true;
    const Count* count = find(m_currentAddresses, m_previousAddresses, address, t);
    return !count || int(count->wrong) < m_maxPhonesPerAddress;
}

SmsTries::Check SmsTries::check(const QString& phone, const QString& address)
{
    const qint64 key = SmsTriesDetail::keyOf(phone);
    if (key < 0)
        return Check::Locked;
    const qint64 t = now();
    turn(t);
    if (const Count* count = find(m_current, m_previous, key, t))
        return int(count->wrong) < kMaxWrongTries ? Check::Allowed : Check::Locked;
    return addressHasRoom(SmsTriesDetail::addressKeyOf(address), t) && hasRoom(t) ? Check::Allowed : Check::Busy;
}

void SmsTries::wrong(const QString& phone, const QString& address)
{
    const qint64 key = SmsTriesDetail::keyOf(phone);
    if (key < 0)
        return;
    const qint64 t = now();
    turn(t);
    if (Count* count = find(m_current, m_previous, key, t)) {
        ++count->wrong;
        return;
    }
    // check() made sure of the room; a phone checked without it is held all the same rather than forgotten.
    hasRoom(t);
    m_current.insert(key, Count{quint32(t), 1});
    ++m_currentBySecond[secondOf(t, m_generationStart)];
    if (const qint64 a = SmsTriesDetail::addressKeyOf(address)) {
        if (Count* count = find(m_currentAddresses, m_previousAddresses, a, t))
            ++count->wrong;
        else
            m_currentAddresses.insert(a, Count{quint32(t), 1});
    }
}

void SmsTries::right(const QString& phone)
{
    const qint64 key = SmsTriesDetail::keyOf(phone);
    for (Counts* counts : {&m_current, &m_previous}) {
        const auto it = counts->find(key);
        if (it != counts->end())
            forget(*counts, it);
    }
}

} // namespace devserver
