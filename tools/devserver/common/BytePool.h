#pragma once
#include <QHash>
#include <QString>

namespace devserver {

// The memory a server's connections hold for one purpose (unfinished requests, unsent answers, unfinished
// frames), bounded for all of them together. Each connection holds up to share() bytes of its own; what it
// holds beyond comes from one pool of max() bytes, of which the connections of one client address together
// draw at most maxPerAddress(). A connection keeps its draw (a Holder) and tells the pool what it holds
// after each change; one that would pass either bound is refused by its server (answered, closed or made
// to wait: the server's choice).
class BytePool {
public:
    struct Holder {
        QString address;        // the client's
        qsizetype pooled = 0;   // bytes drawn from the pool
    };

    BytePool(qsizetype share, qsizetype max, qsizetype maxPerAddress)
        : m_share(share), m_max(max), m_maxPerAddress(maxPerAddress) {}

    qsizetype share() const { return m_share; }
    qsizetype max() const { return m_max; }
    void setMax(qsizetype bytes) { m_max = bytes; }
    qsizetype maxPerAddress() const { return m_maxPerAddress; }
    void setMaxPerAddress(qsizetype bytes) { m_maxPerAddress = bytes; }
    // Bytes drawn from the pool by all holders, and by the holders of one address.
    qsizetype pooled() const { return m_pooled; }
    qsizetype pooledBy(const QString& address) const { return m_pooledByAddress.value(address); }

    // Whether the holder may hold that many bytes: within its share, or drawing what it lacks from the pool
    // within the pool's and its address's bounds. Holding less than now is always allowed.
    bool allows(const Holder& h, qsizetype bytes) const
    {
        const qsizetype more = drawFor(bytes) - h.pooled;
        return more <= 0
               || (m_pooled + more <= m_max && m_pooledByAddress.value(h.address) + more <= m_maxPerAddress);
    }
    // Counts the holder as holding that many bytes now (0 when it lets go of all).
    void hold(Holder& h, qsizetype bytes)
    {
        const qsizetype pooled = drawFor(bytes);
        if (pooled == h.pooled)
            return;
        m_pooled += pooled - h.pooled;
        qsizetype& ofAddress = m_pooledByAddress[h.address];
        ofAddress += pooled - h.pooled;
        if (ofAddress == 0)
            m_pooledByAddress.remove(h.address);
        h.pooled = pooled;
    }

private:
    qsizetype drawFor(qsizetype bytes) const { return qMax<qsizetype>(0, bytes - m_share); }

    qsizetype m_share;
    qsizetype m_max;
    qsizetype m_maxPerAddress;
    qsizetype m_pooled = 0;
    QHash<QString, qsizetype> m_pooledByAddress;
};

} // namespace devserver
