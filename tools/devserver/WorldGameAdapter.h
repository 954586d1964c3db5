#pragma once
#include "game/GameWorld.h"

namespace devserver {

class World;

// Lets the game server see the HTTP side's world: sessions, balances, gift prices and lives. The rounds'
// stakes and payouts (debit, credit) count in the day's game winnings of the world's rankings.
class WorldGameAdapter : public GameWorld {
public:
    explicit WorldGameAdapter(World* world);

    SessionCheck checkSession(const QString& userId, const QString& token) override;
    qint64 balance(const QString& userId) override;
    bool debit(const QString& userId, qint64 coins) override;
    void credit(const QString& userId, qint64 coins) override;
    qint64 giftPrice(int giftId) override;
    LiveCheck mayStartLive(const QString& anchorId, int gameId) override;
    void setLive(const QString& anchorId, bool live, int gameId) override;
    GameConfig gameConfig(int gameId) override;
    Profile profile(const QString& userId) override;
    QList<int> giftIds() override;
    void giftSent(const QString& senderId, const QString& anchorId, int giftId, qint64 coins) override;
    bool payGift(const QString& senderId, const QString& anchorId, int giftId, qint64 coins) override;
    GiftInfo giftInfo(int giftId) override;

private:
    World* m_world;
};

} // namespace devserver
