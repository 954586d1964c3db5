#pragma once
#include <QHash>
#include <QList>
#include <QString>

namespace devserver {

// What the game server asks of the rest of the world (the HTTP side's users, balances, gifts and
// lives). The game server never reaches the HTTP side's code; whoever runs both joins them through
// an implementation of this interface. MemoryGameWorld is the stand-alone default.
class GameWorld {
public:
    struct SessionCheck {
        bool accepted = false;
        QString displayName; // the user variable un
        QString avatar;      // the user variable ui
        QString reason;      // why a refused login was refused
        bool knownUser = false; // the id names an account (a refusal then blames the token)
    };
    struct LiveCheck {
        bool allowed = false;
        QString reason; // shown to the anchor when refused
    };

    // The configuration of one game, as the HTTP side serves it in "config_list".
    struct GameConfig {
        bool known = false;   // false: the configuration lists no such game
        QString name;
        int preTime = 0, betTime = 0, postTime = 0, intervalTime = 0; // seconds; 0 when not configured
        qint64 maxBet = 0;    // most one user may stake in one round; 0 or less: no cap
        QList<qint64> chips;  // the chip values of "bet_option"
        QList<int> segments;  // the roulette wheel: the "id" of each entry of "payout_config", in wheel order
        QList<double> odds;   // the roulette bet cards: the "multi" of each entry of "card_list", in card order
    };
    // What others see of a user, from his record: the chat lines the server relays name him by it.
    struct Profile {
        QString name;
        QString avatar;
        int level = 0;           // 0: the world keeps no levels
        QString gender;
        bool isOperator = false; // may speak as the operator
    };
    // A gift of the configuration as its lines show it.
    struct GiftInfo {
        QString name;
        QString icon;
    };

    // What became of a change of balances. A world that keeps its state may fail to keep one: the change
    // is then undone, and nothing of it remains.
    enum class Outcome { Done, Short, NotKept };

    virtual ~GameWorld();

    // A zone login: the user's id and the session token of the HTTP login.
    virtual SessionCheck checkSession(const QString& userId, const QString& token) = 0;

    // Coin balances; the rounds move them with the stakes below, gifts are paid with payGift().
    virtual qint64 balance(const QString& userId) = 0;
    // Takes coins; false, taking nothing, when the balance is short.
    virtual bool debit(const QString& userId, qint64 coins) = 0;
    virtual void credit(const QString& userId, qint64 coins) = 0;

    // The stakes of the rounds, each round named by its room and a number unique in the server's run (a
    // world may hold the coins staked and tally the day's winnings from them). takeStake() takes a user's
    // coins for a round (Short, taking nothing, when the balance is short); returnStake() gives some back
    // before the round ends (a withdrawn bet); closeStakes() ends the round's stakes and credits each user
    // the coins given (his winnings, or his stakes when the round is refunded). False or NotKept: the world
    // could not keep the change, and nothing of it was done. By default they debit and credit balances.
    virtual Outcome takeStake(const QString& room, int round, const QString& userId, qint64 coins);
    virtual bool returnStake(const QString& room, int round, const QString& userId, qint64 coins);
    virtual bool closeStakes(const QString& room, int round, const QHash<QString, qint64>& credits);

    // Price in coins of one gift; -1 for an unknown gift.
    virtual qint64 giftPrice(int giftId) = 0;

    // Whether the user may open a live of the game, and the live state the server sets.
    virtual LiveCheck mayStartLive(const QString& anchorId, int gameId) = 0;
    virtual void setLive(const QString& anchorId, bool live, int gameId) = 0;

    // Games, users and gifts as the rounds need them; a world without them answers empty.
    virtual GameConfig gameConfig(int gameId);
    virtual Profile profile(const QString& userId);
    // The gifts of the configuration, in its order.
    virtual QList<int> giftIds();
    // A gift was paid for (coins already debited from the sender) in the live of anchorId: the anchor's
    // charm grows by the coins, and both keep a record of it. A world without charm ignores it.
    virtual void giftSent(const QString& senderId, const QString& anchorId, int giftId, qint64 coins);
    // Pays a gift: takes the coins from the sender (Short, taking nothing, when short), then giftSent().
    virtual Outcome payGift(const QString& senderId, const QString& anchorId, int giftId, qint64 coins);
    // Why no gift can be given now, whoever gives it (the world could not record it); empty when one can.
    // A gift is refused with that reason before it is paid.
    virtual QString giftRefusal();
    // The name and picture of a gift; empty for an unknown gift or a world without them.
    virtual GiftInfo giftInfo(int giftId);
};

} // namespace devserver
