#pragma once
#include "devserver/game/Round.h"
#include "sfs/Object.h"
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QRandomGenerator>
#include <QString>

namespace devserver {

// What one game adds to the round engine: its outcome, the anchor's round commands, the stakes it
// accepts, the fields of its messages and its settlement. The engine runs the clock, the betting
// windows, the balances and the common messages; one rules object serves one live room, so it may keep
// the state of the room's running round.
//
// A round: "startgame" (phase 1, pre_time), then for each betting window "startbet" (phase 2, bet_time)
// and "endbet" (phase 3, post_time), then "result" (phase 4, interval_time), then phase 0 until the
// anchor starts the next round, or by itself after a short wait when the anchor is not there.
class GameRules {
public:
    // What a user gets back at the settlement: coins credited (stakes returned included) and the number
    // of the user's winning guesses.
    struct Payout {
        qint64 coins = 0;
        int winCount = 0;
    };

    virtual ~GameRules();

    // Betting windows in one round (the card games raise in later windows).
    virtual int betWindows() const { return 1; }
    // The stake indices open in the current window.
    virtual QList<int> betIndices(const Round& round) const = 0;
    // Further limits of the game on stakes about to be placed; an empty text accepts them. By default
    // every index must be one of betIndices().
    virtual QString refuseBet(const Round& round, const QString& user, const QList<Round::Stake>& stakes) const;
    // Whether the configured most per user and round (max_bet) limits the stakes of the open window; a
    // raise whose amount an earlier stake fixes is not limited.
    virtual bool capsStakes(const Round& round) const;
    // What a bot stakes now, as a bet string; an empty text stakes nothing. `chip` is a chip the bot may
    // stake; by default it goes on one of the open indices.
    virtual QString botBet(const Round& round, const QString& bot, qint64 chip, QRandomGenerator& random) const;

    // A round has started ("startgame" is out): decide its outcome.
    virtual void roundStarted(Round& round) = 0;
    // The anchor's round commands ("draw", "flop"): an empty text accepts, any other is the refusal.
    virtual QString anchorCommand(Round& round, const QString& command, const sfs::Object& params);
    // The running phase is over (its time ran out, or the rules ended it): do what the anchor left undone.
    // Rules that give the phase more time here (Round::extendPhase) keep it running that much longer.
    virtual void phaseEnding(Round& round);
    // Adds the game's fields to "startbet" and "endbet" (the outcome, as far as the game shows it).
    virtual void fillStartBet(const Round& round, QJsonObject& data) const;
    virtual void fillEndBet(const Round& round, QJsonObject& data) const;

    // The payouts of the round, by user; users not named get nothing.
    virtual QHash<QString, Payout> settle(const Round& round) = 0;
    // The round's entry in the room's history.
    virtual QJsonValue historyEntry(const Round& round) const = 0;
    // Adds the game's fields to the round state of a "playgame" reply for `user`.
    virtual void fillSnapshot(const Round& round, const QString& user, QJsonObject& reply) const;

protected:
    // A number of an anchor's command (a card's position, a degree) as sent: a whole number from 0 within
    // an int's range, or -1 (missing, a fraction, or past the range: never cut to a number in range).
    static int commandNumber(const sfs::Object& params, std::string_view key);
};

} // namespace devserver
