#include "devserver/http/SmsTries.h"

#include <QDateTime>

namespace devserver {

qint64 SmsTries::now() const
{
    return m_clock ? m_clock() : QDateTime::currentSecsSinceEpoch();
}

void SmsTries::expire()
{
    const qint64 t = now();
    while (!m_byAge.empty()) {
        const auto it = m_phones.find(m_byAge.front());
        if (it != m_phones.end() && t - it->since < kWindowSeconds)
            return;
        forget(it);
    }
}

void SmsTries::forget(QHash<QString, Count>::iterator it)
{
    if (it == m_phones.end()) {
        m_byAge.pop_front();
        return;
    }
    m_byAge.erase(it->age);
    m_phones.erase(it);
}

bool SmsTries::allows(const QString& phone)
{
    expire();
    const auto it = m_phones.constFind(phone);
    return it == m_phones.cend() || it->wrong < kMaxWrongTries;
}

void SmsTries::wrong(const QString& phone)
{
    expire();
    auto it = m_phones.find(phone);
    if (it == m_phones.end()) {
        while (m_phones.size() >= kMaxPhones)
            forget(m_phones.find(m_byAge.front()));
        m_byAge.push_back(phone);
        it = m_phones.insert(phone, Count{now(), 0, std::prev(m_byAge.end())});
    }
    ++it->wrong;
}

void SmsTries::right(const QString& phone)
{
    const auto it = m_phones.find(phone);
    if (it != m_phones.end())
        forget(it);
}

} // namespace devserver
