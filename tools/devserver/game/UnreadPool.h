#pragma once
#include <QHash>
#include <QSet>
#include <QString>

namespace devserver {

class GameConnection;

// What the game server's links hold for their peers to read (each link's outgoing queue: gathered this turn,
// waiting in its socket's buffer), counted against one pool for all links, of which the links of one client
// address together take at most a share. A link about to queue more asks for room first (makeRoom()); when
// the pool or its address's share is short, the slowest readers make it: the links holding the most unread
// bytes (of all, or of that address) are dropped first, the asking link itself when it would hold the most.
// A link that reads keeps a short queue, so it keeps getting every message while those that stopped reading
// are dropped.
class UnreadPool {
public:
    UnreadPool(qsizetype max, qsizetype maxPerAddress) : m_max(max), m_maxPerAddress(maxPerAddress) {}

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
    // Room for the link to add `adding` bytes to what it holds: drops the links that hold the most until both
    // bounds allow it. A link's count may be behind what its peer has read meanwhile from the system's queue:
    // each link is measured again (GameConnection::recountUnread()) before it is taken for the slowest. The
    // bound that was short when the link itself holds the most of those that would have to go (its caller
    // drops it: the pool of all links, or its address's share); the links dropped meanwhile have left the pool.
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
    qsizetype m_held = 0;
    QHash<GameConnection*, Entry> m_links;
    QHash<QString, qsizetype> m_byAddress;
};

} // namespace devserver
