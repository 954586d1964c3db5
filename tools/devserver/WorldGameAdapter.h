#pragma once
#include "game/GameWorld.h"

namespace devserver {

class World;

// Lets the game server see the HTTP side's world: sessions, balances, gift prices and lives. The world
// holds the rounds' stakes, which count in the day's game winnings of its rankings. Each change is stored
// before it is answered: one the world cannot store is undone and reported as not kept.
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
    Outcome takeStake(const QString& room, int round, const QString& userId, qint64 coins) override;
    bool returnStake(const QString& room, int round, const QString& userId, qint64 coins) override;
    bool closeStakes(const QString& room, int round, const QHash<QString, qint64>& credits) override;
    void giftSent(const QString& senderId, const QString& anchorId, int giftId, qint64 coins) override;
    Outcome payGift(const QString& senderId, const QString& anchorId, int giftId, qint64 coins) override;
    QString giftRefusal() override;
    GiftInfo giftInfo(int giftId) override;

private:
    World* m_world;
};

} // namespace devserver
