#include "devserver/game/GameWorld.h"

namespace devserver {

GameWorld::~GameWorld() = default;

GameWorld::GameConfig GameWorld::gameConfig(int)
{
    return GameConfig();
}

GameWorld::Profile GameWorld::profile(const QString& userId)
{
    Profile p;
    p.name = userId;
    return p;
}

void GameWorld::giftSent(const QString&, const QString&, int, qint64) {}

bool GameWorld::payGift(const QString& senderId, const QString& anchorId, int giftId, qint64 coins)
{
    if (!debit(senderId, coins))
        return false;
    giftSent(senderId, anchorId, giftId, coins);
    return true;
}

GameWorld::GiftInfo GameWorld::giftInfo(int)
{
    return GiftInfo();
}

QList<int> GameWorld::giftIds()
{
    return {};
}

} // namespace devserver
