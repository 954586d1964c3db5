#pragma once
#include "base/Clock.h"
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>

namespace devserver {

class GameConnection;

// What the game server's links hold for their peers to read (each link's outgoing queue: gathered this turn,
// waiting in its socket's buffer), counted against one pool for all links, of which the links of one client
// address together take at most a share. A link about to queue more asks for room first (makeRoom()); when
// the pool or its address's share is short, links are dropped to make it (of all, or of that address): first
// those whose peers take nothing (GameConnection::takesNothing(): the peer has acknowledged none of what it
// was sent for DescriptorBudget::kTakenMs), then those whose peers acknowledged nothing at the last looks at their progress
// (GameConnection::lag()), then those that take what they are sent, however slowly; of each, the one holding
// the most unread first, the asking link itself when it would be the one. A link that reads keeps a short
// queue, and one that reads slowly stays while any link that stopped reading is there to go.
class UnreadPool {
public:
    UnreadPool(qsizetype max, qsizetype maxPerAddress) : m_max(max), m_maxPerAddress(maxPerAddress)
    {
        m_realTime.start();
    }

    // The clock the peers' progress is timed by (its server's; real time when none).
    void setClock(base::Clock* clock) { m_clock = clock; }
    qint64 now() const { return m_clock ? m_clock->now() : m_realTime.elapsed(); }

    qsizetype max() const { return m_max; }
    qsizetype maxPerAddress() const { return m_maxPerAddress; }
    void setBounds(qsizetype max, qsizetype maxPerAddress)
    {
        m_max = max;
        m_maxPerAddress = maxPerAddress;
    }
    // Unread bytes counted for all links, and for the links of one address.
    qsizetype held() const { return m_held; }
    qsizetype heldBy(const QString& address) const { return m_byAddress.value(address); }
    int links() const { return int(m_links.size()); }

    // A link of a client address is counted from now on, holding nothing.
    void join(GameConnection* link, const QString& address);
    // The link holds `bytes` unread now (0 when it holds none).
    void hold(GameConnection* link, qsizetype bytes);
    // The link is no longer counted.
    void leave(GameConnection* link);
    // What makeRoom() found: room made, or the bound that was short when the link itself held the most.
    enum class Room { Made, PoolShort, AddressShort };
    // Room for the link to add `adding` bytes to what it holds: drops links, in the order above, until both
    // bounds allow it. A link's count and its peer's progress may be behind what its peer has read meanwhile:
    // each link is measured again (GameConnection::recountUnread()) before it is taken to go. The bound that
    // was short when the link itself is the one to go (its caller drops it: the pool of all links, or its
    // address's share); the links dropped meanwhile have left the pool.
    Room makeRoom(GameConnection* link, qsizetype adding);
    // Measures every link again: the counts as they are now.
    void recount();

private:
    struct Entry {
        QString address;
        qsizetype bytes = 0;
    };

    qsizetype m_max;
    qsizetype m_maxPerAddress;
    base::Clock* m_clock = nullptr;
    QElapsedTimer m_realTime;
    qsizetype m_held = 0;
    QHash<GameConnection*, Entry> m_links;
    QHash<QString, qsizetype> m_byAddress;
};

} // namespace devserver
