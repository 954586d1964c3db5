#pragma once
#include "devserver/game/GameRules.h"

namespace devserver {

// The smallest game on the round engine: a coin toss. Stakes go on heads (1) or tails (2); the coin
// is tossed when the round starts and shown with the last "endbet" ("result": [side]); a stake on the
// right side comes back twice. The anchor may "draw" once while the round starts (betting then opens
// at once) and "flop" once to show the coin after betting (the round settles shortly after); an idle
// anchor's coin is shown when the phase runs out. Serves game ids without rules of their own, and the
// engine's tests.
class TestGameRules : public GameRules {
public:
    static constexpr int kHeads = 1;
    static constexpr int kTails = 2;
    // Seconds between the anchor's "flop" and the settlement.
    static constexpr int kRevealSeconds = 2;

    explicit TestGameRules(int windows = 1) : m_windows(windows) {}

    // The side of every following toss (kHeads or kTails); 0 tosses at random.
    void setForcedSide(int side) { m_forcedSide = side; }
    int side() const { return m_side; }
    bool shown() const { return m_shown; }

    int betWindows() const override { return m_windows; }
    QList<int> betIndices(const Round& round) const override;
    void roundStarted(Round& round) override;
    QString anchorCommand(Round& round, const QString& command, const sfs::Object& params) override;
    void phaseEnding(Round& round) override;
    void fillEndBet(const Round& round, QJsonObject& data) const override;
    QHash<QString, Payout> settle(const Round& round) override;
    QJsonValue historyEntry(const Round& round) const override;
    void fillSnapshot(const Round& round, const QString& user, QJsonObject& reply) const override;

private:
    bool lastWindowClosed(const Round& round) const;
    void show(Round& round);

    int m_windows;
    int m_forcedSide = 0;
    int m_side = 0;
    bool m_drawn = false;
    bool m_shown = false;
};

} // namespace devserver
