#include "devserver/game/UnreadPool.h"
#include "devserver/game/GameConnection.h"

namespace devserver {

void UnreadPool::join(GameConnection* link, const QString& address)
{
    leave(link);
    m_links.insert(link, Entry{address, 0});
}

void UnreadPool::hold(GameConnection* link, qsizetype bytes)
{
    const auto it = m_links.find(link);
    if (it == m_links.end() || it->bytes == bytes)
        return;
    const qsizetype change = bytes - it->bytes;
    it->bytes = bytes;
    m_held += change;
    qsizetype& ofAddress = m_byAddress[it->address];
    ofAddress += change;
    if (ofAddress == 0)
        m_byAddress.remove(it->address);
}

void UnreadPool::leave(GameConnection* link)
{
    hold(link, 0);
    m_links.remove(link);
}

UnreadPool::Room UnreadPool::makeRoom(GameConnection* link, qsizetype adding)
{
    QSet<GameConnection*> measured;
    for (;;) {
        const auto self = m_links.constFind(link);
        if (self == m_links.cend())
            return Room::Made; // not counted
        const qsizetype bytes = self->bytes + adding;
        const QString address = self->address;
        const bool overAddress = adding > 0 && m_byAddress.value(address) + adding > m_maxPerAddress;
        const bool overAll = adding > 0 && m_held + adding > m_max;
        if (!overAddress && !overAll)
            return Room::Made;
        // The link to go, of the address whose share is short, else of all links: one whose peer takes nothing
        // before one whose peer took nothing at the last looks, before one whose peer takes what it is sent
        // (a steady reader, however slow, outlasts links that lately stopped taking anything); then the one
        // that holds the most (this link counted with what it is about to hold). The chosen link's figures are
        // measured again before it goes, so a peer that took something meanwhile is ranked again.
        const qint64 now = this->now();
        GameConnection* chosen = link;
        std::pair<int, qsizetype> weight{link->lag(now), bytes};
        for (auto it = m_links.cbegin(); it != m_links.cend(); ++it) {
            if (it.key() == link || it->bytes == 0 || (overAddress && it->address != address))
                continue;
            const std::pair<int, qsizetype> other{it.key()->lag(now), it->bytes};
            if (other > weight) {
                chosen = it.key();
                weight = other;
            }
        }
        // Its figures measured now, not when it last wrote: then the bounds and the order are looked at again.
        if (!measured.contains(chosen)) {
            measured.insert(chosen);
            chosen->recountUnread();
            continue;
        }
        if (chosen == link)
            return overAddress ? Room::AddressShort : Room::PoolShort;
        leave(chosen);
        chosen->dropAsSlowest(overAddress ? m_maxPerAddress : m_max, overAddress);
    }
}

void UnreadPool::recount()
{
    const QList<GameConnection*> links = m_links.keys();
    for (GameConnection* link : links)
        link->recountUnread();
}

} // namespace devserver
