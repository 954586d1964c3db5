#pragma once
#include "devserver/game/GameRules.h"
#include <QSet>
#include <compare>
#include <vector>

namespace devserver {

// What the three banker-against-player card games share on the round engine. The anchor is the banker;
// every viewer stakes on the one player hand dealt against him. When the round starts the server
// shuffles a 52-card deck and deals the banker's and the player's cards (and community cards where the
// game has them), which decides the outcome; the anchor's "draw" shows them (an idle anchor's deal is
// shown when the phase runs out). Betting window 1 takes stakes on index 1 within the round's maximum;
// each later window takes one raise per user, of at most his stake of window 1, from users who staked
// in every earlier window. After each window the anchor turns cards over ("flop" with a card position
// and degree 1), again by himself when the phase runs out. The player's win pays twice the user's
// stakes of the round, a tie returns them, the banker's win keeps them.
class CardGameRules : public GameRules {
public:
    // A hand's standing: its type (the number the clients picture) and then the ranks that break ties,
    // compared in order.
    struct Hand {
        int type = 0;
        std::vector<int> keys;
        auto operator<=>(const Hand&) const = default;
    };

    // The outcome element of the result.
    static constexpr int kBankerWins = 0;
    static constexpr int kPlayerWins = 1;
    static constexpr int kTie = 2;
    // Seconds for the clients' deal after the cards are shown, and for their turn of the last cards
    // turned over after a window.
    static constexpr int kDealSeconds = 2;
    static constexpr int kFlipSeconds = 3;

    // The cards the next round deals first (the banker's, the player's, then the community cards), the
    // rest coming from a shuffled deck; for tests that need known hands.
    void setNextCards(const QList<int>& cards) { m_nextCards = cards; }
    const QList<int>& bankerCards() const { return m_banker; }
    const QList<int>& playerCards() const { return m_player; }
    const QList<int>& communityCards() const { return m_community; }
    int outcome() const { return m_outcome; }

    int betWindows() const override { return m_windows; }
    QList<int> betIndices(const Round& round) const override;
    QString refuseBet(const Round& round, const QString& user, const QList<Round::Stake>& stakes) const override;
    bool capsStakes(const Round& round) const override;
    QString botBet(const Round& round, const QString& bot, qint64 chip, QRandomGenerator& random) const override;
    void roundStarted(Round& round) override;
    QString anchorCommand(Round& round, const QString& command, const sfs::Object& params) override;
    void phaseEnding(Round& round) override;
    void fillEndBet(const Round& round, QJsonObject& data) const override;
    QHash<QString, Payout> settle(const Round& round) override;
    QJsonValue historyEntry(const Round& round) const override;
    void fillSnapshot(const Round& round, const QString& user, QJsonObject& reply) const override;

protected:
    CardGameRules(int windows, int handSize, int communitySize);

    // The standing of one side's own cards once bet window `window` is under way (with the community
    // cards shown by then, where the game has them).
    virtual Hand evaluateSide(const QList<int>& cards, int window) const = 0;
    // The cards the anchor turns over after window `window` closes, at positions 0 to n - 1.
    virtual int flopsAfter(int window) const = 0;
    // How the player's hand stands against the banker's: by type, then by the keys, unless a game has a
    // rule of its own.
    virtual std::strong_ordering compare(const Hand& player, const Hand& banker) const { return player <=> banker; }
    // The outcome when both hands stand equal.
    virtual int tieOutcome() const { return kBankerWins; }
    // The result that the close of `window` shows: after the last window the banker's hand type, the
    // player's hand type and the outcome; nothing before.
    virtual QJsonArray resultAfter(int window) const;
    // The dealt cards as "draw" and the round state show them.
    virtual void fillDeal(QJsonObject& data) const;

    static QJsonArray toJson(const QList<int>& values);
    // The coins `user` staked in bet window `window`.
    static qint64 stakeIn(const Round& round, const QString& user, int window);

    const Hand& bankerHand() const { return m_bankerHand; }
    const Hand& playerHand() const { return m_playerHand; }

private:
    void deal(Round& round);
    void flop(Round& round, int position);
    // Why `user` may not raise in the open window, or an empty text.
    QString raiseRefusal(const Round& round, const QString& user) const;

    int m_windows;
    int m_handSize;
    int m_communitySize;
    QList<int> m_nextCards;
    QList<int> m_banker;
    QList<int> m_player;
    QList<int> m_community;
    Hand m_bankerHand;
    Hand m_playerHand;
    int m_outcome = kBankerWins;
    bool m_dealt = false;
    QSet<int> m_flopped; // window * 10 + position of the cards turned over this round
};

} // namespace devserver
