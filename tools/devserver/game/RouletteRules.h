#pragma once
#include "devserver/game/GameRules.h"

namespace devserver {

// The roulette game on the round engine. The wheel's segments are the configuration's "payout_config"
// (each names a bet card by its id, 1 to 6); stakes go on a bet card id. When the round starts the
// server draws the winning segment uniformly over the wheel's segments and names its index with the
// close of the stakes ("endbet" result: [index]). The anchor then releases the wheel ("flop" with the
// spin strength 1 to 5 as its degree); an idle anchor's wheel is spun at a random strength when the
// phase runs out. A stake on the winning segment's card pays the stake times that card's odds (the
// "multi" of its "card_list" entry); cards without odds take no stakes.
class RouletteRules : public GameRules {
public:
    static constexpr int kCards = 6;
    static constexpr int kMaxLevel = 5;
    // Seconds the wheel turns before the round settles.
    static constexpr int kSpinSeconds = 8;

    // The winning segment's index in "payout_config", -1 on a wheel without segments.
    int segmentIndex() const { return m_index; }
    // The bet card of the winning segment, 0 when none.
    int winningCard(const Round& round) const;
    int level() const { return m_level; }

    QList<int> betIndices(const Round& round) const override;
    void roundStarted(Round& round) override;
    QString anchorCommand(Round& round, const QString& command, const sfs::Object& params) override;
    void phaseEnding(Round& round) override;
    void fillEndBet(const Round& round, QJsonObject& data) const override;
    QHash<QString, Payout> settle(const Round& round) override;
    QJsonValue historyEntry(const Round& round) const override;
    void fillSnapshot(const Round& round, const QString& user, QJsonObject& reply) const override;

private:
    void spin(Round& round, int level);
    QJsonArray resultJson() const;

    int m_index = -1;
    int m_level = 0;
};

} // namespace devserver
