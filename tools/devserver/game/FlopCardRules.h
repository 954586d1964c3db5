#pragma once
#include "devserver/game/GameRules.h"

namespace devserver {

// The flop-card game on the round engine. The board holds six cards, ids 1 to 6; stakes go on a card
// id. While the round starts the anchor draws three times ("draw" with the board place 0 to 5 he
// tapped); each draw turns up one card id at random, independently, so an id may come up more than
// once. After the third draw the board shuffles and betting opens. Closing the stakes names the three
// drawn ids ("endbet" result); the anchor then curls each of them open in up to three steps ("flop"
// with the flop position 0 to 2 and the degree). Every time a staked id comes up it pays twice the
// stake, so a stake on an id drawn twice comes back four times.
//
// An idle anchor's draws and flops are made when their phase runs out.
class FlopCardRules : public GameRules {
public:
    static constexpr int kCards = 6;
    static constexpr int kDraws = 3;
    static constexpr int kOpenDegree = 3;
    static constexpr int kPayout = 2; // per time the staked card comes up
    // Seconds for the board's shuffle after the third draw (the clients' shuffle takes about 3.5 s, so the
    // betting window opens on a board at rest), and for the cards' curl after the last flop.
    static constexpr int kShuffleSeconds = 4;
    static constexpr int kRevealSeconds = 2;

    // The drawn card ids, in draw order.
    const QList<int>& drawn() const { return m_drawn; }

    QList<int> betIndices(const Round& round) const override;
    void roundStarted(Round& round) override;
    QString anchorCommand(Round& round, const QString& command, const sfs::Object& params) override;
    void phaseEnding(Round& round) override;
    void fillEndBet(const Round& round, QJsonObject& data) const override;
    QHash<QString, Payout> settle(const Round& round) override;
    QJsonValue historyEntry(const Round& round) const override;
    void fillSnapshot(const Round& round, const QString& user, QJsonObject& reply) const override;

private:
    void draw(Round& round, int place);
    void flop(Round& round, int position, int degree);
    QJsonArray drawnJson() const;

    QList<int> m_drawn;
    QList<int> m_places;  // the board places drawn from
    QList<int> m_degrees = QList<int>(kDraws, 0); // how far each result card is curled open
};

} // namespace devserver
