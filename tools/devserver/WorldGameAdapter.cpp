#include "WorldGameAdapter.h"
#include "http/World.h"

namespace devserver {

WorldGameAdapter::WorldGameAdapter(World* world) : m_world(world) {}

GameWorld::SessionCheck WorldGameAdapter::checkSession(const QString& userId, const QString& token)
{
    SessionCheck check;
    const World::User* user = m_world->userForSession(userId, token);
    check.knownUser = m_world->user(userId) != nullptr;
    if (!user) {
        check.reason = QStringLiteral("invalid session");
        return check;
    }
    check.accepted = true;
    check.displayName = user->nickname;
    check.avatar = user->avatar;
    return check;
}

qint64 WorldGameAdapter::balance(const QString& userId) { return m_world->balance(userId); }

bool WorldGameAdapter::debit(const QString& userId, qint64 coins) { return m_world->debit(userId, coins); }

void WorldGameAdapter::credit(const QString& userId, qint64 coins) { m_world->credit(userId, coins); }

qint64 WorldGameAdapter::giftPrice(int giftId) { return m_world->giftPrice(giftId); }

GameWorld::LiveCheck WorldGameAdapter::mayStartLive(const QString& anchorId, int gameId)
{
    LiveCheck check;
    const World::User* user = m_world->user(anchorId);
    if (!user || user->type != QLatin1String("1")) {
        check.reason = QStringLiteral("not an anchor");
        return check;
    }
    check.allowed = true;
    return check;
}

void WorldGameAdapter::setLive(const QString& anchorId, bool live, int gameId)
{
    m_world->setLive(anchorId, live, gameId);
}

} // namespace devserver
