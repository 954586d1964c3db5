/*
 * An in-memory GameWorld for the dev server, declared here with its state in three hash tables:
 * accounts by user id, gift prices by gift id and game configurations by game id. The public
 * setters, which take the same keys, sit beside the GameWorld overrides that the server and round
 * engine call.
 */
#pragma once
#include "devserver/game/GameWorld.h"
#include <QHash>
#include <QSet>

namespace devserver {

// An in-memory world: users with tokens, names, avatars and balances; gift prices; anchors and the
// anchors barred from going live.
class MemoryGameWorld : public GameWorld {
public:
    // The record kept per user id in m_accounts: login token, profile fields, coin balance and,
    // for anchors, the live-ban reason and live flags.
    struct Account {
        QString token;
        QString displayName;
        QString avatar;
        int level = 1;
        qint64 coins = 0;
        bool anchor = false;
        QString liveBan; // non-empty: going live is refused with this reason
        bool live = false;
        int liveGameId = 0;
    };

    void addUser(const QString& userId, const QString& token, const QString& displayName = QString(),
                 const QString& avatar = QString(), qint64 coins = 0, bool anchor = false);
    void setBalance(const QString& userId, qint64 coins);
    void setGiftPrice(int giftId, qint64 coins);
    void setGameConfig(int gameId, const GameConfig& config);
    void setLiveBan(const QString& anchorId, const QString& reason);
    bool isLive(const QString& anchorId) const;
    const Account* account(const QString& userId) const;

    SessionCheck checkSession(const QString& userId, const QString& token) override;
    qint64 balance(const QString& userId) override;
    bool debit(const QString& userId, qint64 coins) override;
    void credit(const QString& userId, qint64 coins) override;
    qint64 giftPrice(int giftId) override;
    LiveCheck mayStartLive(const QString& anchorId, int gameId) override;
    void setLive(const QString& anchorId, bool live, int gameId) override;
    GameConfig gameConfig(int gameId) override;
    Profile profile(const QString& userId) override;
    QList<int> giftIds() override; // in ascending order

private:
    // Keyed by the userId given to addUser.
    QHash<QString, Account> m_accounts;
    // Keyed by gift id; giftIds is documented as listing these ids in ascending order.
    QHash<int, qint64> m_giftPrices;
    // Keyed by game id; set through setGameConfig.
    QHash<int, GameConfig> m_games;
};

} // namespace devserver
