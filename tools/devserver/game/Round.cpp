/*
 * Implements Round's queries and its links to the server. Per-user stakes, totals, bettors and bet
 * strings are worked out by scanning m_stakes on each call. Phase timing is adjusted by clamping
 * m_left. Messages go out through the GameServer and room name the round was built with.
 */
#include "devserver/game/Round.h"
#include "devserver/game/BetString.h"
#include "devserver/game/GameServer.h"

namespace devserver {

Round::Round(GameServer* server, const QString& roomName, const QString& anchor, int gameId)
    : m_server(server), m_roomName(roomName), m_anchor(anchor), m_gameId(gameId)
{
}

QList<Round::Stake> Round::stakesOf(const QString& user) const
{
    QList<Stake> out;
    for (const Stake& s : m_stakes) {
        if (s.user == user)
            out.append(s);
    }
    return out;
}

qint64 Round::totalOf(const QString& user) const
{
    qint64 total = 0;
    for (const Stake& s : m_stakes) {
        if (s.user == user)
            total += s.coins;
    }
    return total;
}

QStringList Round::bettors() const
{
    QStringList out;
    for (const Stake& s : m_stakes) {
        // A linear contains keeps each user once, in the order of his first stake.
        if (!out.contains(s.user))
            out.append(s.user);
    }
    return out;
}

QString Round::betStringOf(const QString& user) const
{
    return betString(stakesOf(user));
}

QString Round::betString(const QList<Stake>& stakes)
{
    QList<BetString::Piece> pieces;
    for (const Stake& s : stakes)
        pieces.append({s.index, s.coins});
    return BetString::format(pieces);
}

void Round::endPhaseIn(int seconds)
{
    // This can only shorten the phase, and negative input counts as 0. With m_left 20 and seconds
    // 8, m_left becomes 8; with m_left 5 it stays 5.
    m_left = qMin(m_left, qMax(0, seconds));
}

void Round::extendPhase(int seconds)
{
    // This can only lengthen the phase. With m_left 0 and seconds 8, m_left becomes 8; with m_left
    // 12 it stays 12.
    m_left = qMax(m_left, seconds);
}

void Round::broadcast(const QString& command, const QJsonObject& data) const
{
    m_server->broadcastJson(m_roomName, command, data);
}

void Round::send(const QString& userName, const QString& command, const QJsonObject& data) const
{
    const std::optional<sfs::Room> room = m_server->room(m_roomName);
    // When the server no longer has the room, the reply goes out with room id -1.
    m_server->replyJson(userName, command, data, room ? room->id() : -1);
}

QStringList Round::users() const
{
    return m_server->usersInRoom(m_roomName);
}

} // namespace devserver
