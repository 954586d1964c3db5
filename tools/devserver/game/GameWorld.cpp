/*
 * Default bodies for the GameWorld virtuals that a world may leave alone. Stakes and gifts move
 * coins through the world's own debit() and credit(). The lookups of games, gifts and gift
 * refusals answer empty, and a profile names the user by his id.
 */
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

GameWorld::Outcome GameWorld::payGift(const QString& senderId, const QString& anchorId, int giftId, qint64 coins)
{
    // The gift is recorded only after a debit succeeds, so Short leaves both the balance and the
    // anchor's record untouched.
    if (!debit(senderId, coins))
        return Outcome::Short;
    giftSent(senderId, anchorId, giftId, coins);
    return Outcome::Done;
}

QString GameWorld::giftRefusal()
{
    return {};
}

GameWorld::Outcome GameWorld::takeStake(const QString&, int, const QString& userId, qint64 coins)
{
    return debit(userId, coins) ? Outcome::Done : Outcome::Short;
}

// This default cannot fail, since credit() reports nothing back.
bool GameWorld::returnStake(const QString&, int, const QString& userId, qint64 coins)
{
    credit(userId, coins);
    return true;
}

bool GameWorld::closeStakes(const QString&, int, const QHash<QString, qint64>& credits)
{
    for (auto it = credits.cbegin(); it != credits.cend(); ++it)
        credit(it.key(), it.value());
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
