#pragma once
#include <QList>

namespace devserver {

// A log of records that keeps the newest ones within a budget of bytes (each record's size is told when
// it is added, as an estimate of the memory it holds). The newest record always stays, even alone above
// the budget.
template <typename T>
class BoundedLog {
public:
    explicit BoundedLog(qsizetype maxBytes) : m_maxBytes(maxBytes) {}

    void append(T record, qsizetype bytes)
    {
        m_records.append(std::move(record));
        m_sizes.append(bytes);
        m_bytes += bytes;
        trim();
    }
    const QList<T>& records() const { return m_records; }
    qsizetype bytes() const { return m_bytes; }
    qsizetype maxBytes() const { return m_maxBytes; }
    void setMaxBytes(qsizetype bytes)
    {
        m_maxBytes = bytes;
        trim();
    }
    void clear()
    {
        m_records.clear();
        m_sizes.clear();
        m_bytes = 0;
    }

private:
    void trim()
    {
        while (m_bytes > m_maxBytes && m_records.size() > 1) {
            m_bytes -= m_sizes.takeFirst();
            m_records.removeFirst();
        }
    }

    QList<T> m_records;
    QList<qsizetype> m_sizes;
    qsizetype m_bytes = 0;
    qsizetype m_maxBytes;
};

} // namespace devserver
