#pragma once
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

    virtual ~GameWorld();

    // A zone login: the user's id and the session token of the HTTP login.
    virtual SessionCheck checkSession(const QString& userId, const QString& token) = 0;

    // Coin balances.
    virtual qint64 balance(const QString& userId) = 0;
    // Takes coins; false, taking nothing, when the balance is short.
    virtual bool debit(const QString& userId, qint64 coins) = 0;
    virtual void credit(const QString& userId, qint64 coins) = 0;

    // Price in coins of one gift; -1 for an unknown gift.
    virtual qint64 giftPrice(int giftId) = 0;

    // Whether the user may open a live of the game, and the live state the server sets.
    virtual LiveCheck mayStartLive(const QString& anchorId, int gameId) = 0;
    virtual void setLive(const QString& anchorId, bool live, int gameId) = 0;
};

} // namespace devserver
