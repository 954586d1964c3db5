#include "devserver/game/GameWorld.h"

namespace devserver {

GameWorld::~GameWorld() = default;

GameWorld::GameConfig GameWorld::gameConfig(int)
{
    return GameConfig();
}

GameWorld::Profile GameWorld::profile(const QString& userId)
{
    return Profile{userId, QString()};
}

void GameWorld::giftSent(const QString&, const QString&, int, qint64) {}

QList<int> GameWorld::giftIds()
{
    return {};
}

} // namespace devserver
