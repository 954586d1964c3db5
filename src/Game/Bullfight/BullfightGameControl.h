#pragma once
#include "Game/Framework/GameControl.h"

#include <QVariantList>
#include <functional>

class BetResult;
class GameResult;
class UserBet;

// Follows a round of the banker-against-player games with two betting phases (bullfight, three-card): the
// user's stake of the round, his bets, the resumption of a round under way and the anchor's restart. Each
// step is reported through the closures below; the cards, hand types and the winner come from the server.
//
// A round joined after its deal keeps the dealt cards of the "playgame" reply (StartGameCompletion finds
// them in dealerCards() and playerCards()). A settled round is cleared after the configured interval, or,
// when it was joined settled, after the time the server says is left of it; a "startgame" that comes first
// clears it at once (without the anchor's automatic start: the round has begun).
class BullfightGameControl : public GameControl {
    Q_OBJECT
public:
    static constexpr qint64 kDefaultPreTime = 5;
    static constexpr qint64 kDefaultBetTime = 30;
    static constexpr qint64 kDefaultPostTime = 10;
    static constexpr qint64 kDefaultIntervalTime = 10;

    explicit BullfightGameControl(qint64 gameId, QObject* parent = nullptr);

    quint64 myTotalBet() const { return m_myTotalBet; }
    bool isFirstBet() const { return m_isFirstBet; }
    const QVariantList& playerCards() const { return m_playerCards; }
    const QVariantList& dealerCards() const { return m_dealerCards; }
    const QVariantList& result() const { return m_result; }

    std::function<void()> WaitGameStartCompletion;
    std::function<void()> StartGameCompletion;
    std::function<void(bool isFirstBet, bool canAddBet)> StartBetCompletion;
    std::function<void(const QVariantList& bankerCards, const QVariantList& playerCards)> DrawCompletion;
    std::function<void(const QList<GameBet>& bets, bool isResume)> BetCompletion;
    std::function<void(BetResult* result)> ClearBetCompletion;
    std::function<void(bool isFirstBet, const QVariantList& result, bool openCard)> EndBetCompletion;
    std::function<void(bool isDealerCard)> FlopCompletion;
    std::function<void(GameResult* result)> GameResultCompletion;
    std::function<void()> ClearResultCompletion;

    void handlePlayGame(const QVariantMap& reply) override;
    void handleStartGame(qint64 gameId) override;
    void handleStartBet(const QVariant& object) override;
    void handleDraw(const QVariant& object) override;
    void handleBet(const QVariant& object) override;
    void handleClearBet(const QVariant& object) override;
    void handleEndBet(const QVariant& object) override;
    void handleFlop(const QVariant& object) override;
    void handleResult(const QVariant& object) override;

    void resumeBet(const QList<UserBet*>& betInfo);
    // Opens a round: the stake and the cards of the last one are forgotten.
    void doStartGame(qint64 seconds);
    void doStartBet(qint64 betIndex, qint64 duration, bool canAddBet);
    // One user's bets; with needAdd the signed-in user's own are added to his round stake.
    std::optional<QList<GameBet>> doHandleBet(const QString& userId, const QString& bet, bool needAdd);
    void doEndBet(qint64 betIndex, qint64 duration, const QVariantList& result, bool openCard);
    // Reports the settlement and clears it after `seconds`, or after the configured interval for 0.
    void doResult(GameResult* result, qint64 seconds = 0);
    // The clearing; with startNext an anchor with auto start opens the next round.
    void clearResultHandler(bool startNext = true);
    // Adds the amount to the round stake and sends it as one bet ("1#amount").
    void betOne(quint64 amount);
    // Takes a stake the server refused off the round stake.
    void takeBackOne(quint64 amount);

    // The signed-in user's id ("" without a session).
    static QString myUserId();

private:
    qint64 configTime(qint64 (*field)(const GameConfig*), qint64 fallback) const;
    // The countdown and the report of a round that has opened, with whatever cards it holds.
    void beginRound(qint64 seconds);

    quint64 m_myTotalBet = 0;
    bool m_isFirstBet = true;
    QVariantList m_playerCards;
    QVariantList m_dealerCards;
    QVariantList m_result;
    int m_clearing = 0;
};
