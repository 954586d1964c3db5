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

QList<int> GameWorld::giftIds()
{
    return {};
}

} // namespace devserver
