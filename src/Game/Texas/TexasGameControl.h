#pragma once
#include "Game/Framework/GameBet.h"
#include "Game/Framework/GameControl.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

class GameConfig;
class GameResult;
class UserBet;

// The round controller of the Texas game (1004). A round: "startgame"; the anchor deals ("draw": two hole
// cards each for the anchor, who is the banker, and the viewer, five community cards, and both sides' hand
// type for each bet round); three bet rounds, each opened by "startbet" and closed by "endbet" (the close
// of the third carries the outcome); a card turned over after each close ("flop": the fourth and fifth
// community cards, then the anchor's two hole cards); "result".
//
// The controller keeps the dealt cards and hand types as the server sends them, counts the signed-in
// user's own stakes per bet round, sends his bets, resumes a round under way from "playgame", restarts
// rounds for the anchor, and reports every step through the closures below. It evaluates no hand.
//
// A round joined after its deal keeps the dealt cards of the "playgame" reply (StartGameCompletion finds
// them); one joined settled shows its ranking as a result. A settled round is cleared after the configured
// interval, or, when it was joined settled, after the time the server says is left of it; a "startgame"
// that comes first clears it at once (without the anchor's automatic start: the round has begun).
class TexasGameControl : public GameControl {
    Q_OBJECT
public:
    // Outcomes (resultType).
    enum Outcome : qint64 { NoOutcome = -1, AnchorWins = 0, UserWins = 1, Tie = 2 };
    static constexpr qint64 kDefaultPreSeconds = 5;
    static constexpr qint64 kDefaultBetSeconds = 30;
    static constexpr qint64 kDefaultPostSeconds = 10;
    static constexpr qint64 kDefaultIntervalSeconds = 10;

    explicit TexasGameControl(qint64 gameId, QObject* parent = nullptr);
    ~TexasGameControl() override;

    // The bet round under way: 1 the first bet, 2 the first raise, 3 the second raise.
    quint64 betIndex() const { return m_betIndex; }
    // The user's stake of bet round 1; every raise is of this amount.
    qint64 firstBet() const { return m_firstBet; }
    // The user's stake in the whole round.
    qint64 myTotalBet() const { return m_myTotalBet; }
    // The user's raise of bet round 2; 0 when he did not raise then.
    qint64 firstAddBet() const { return m_firstAddBet; }
    // Card ids as dealt; empty until a deal (or a resumed round) brings them.
    const QVariantList& playerCards() const { return m_playerCards; }
    const QVariantList& dealerCards() const { return m_dealerCards; }
    const QVariantList& publicCards() const { return m_publicCards; }
    // Hand types per bet round (element 0 for round 1); the numbers are the server's.
    const QVariantList& dealerCardTypes() const { return m_dealerCardTypes; }
    const QVariantList& playerCardTypes() const { return m_playerCardTypes; }
    // The round's outcome, NoOutcome until the close of the last bet round tells it.
    qint64 resultType() const { return m_resultType; }

    std::function<void()> WaitGameStartCompletion;
    std::function<void()> StartGameCompletion;
    std::function<void()> DrawCompletion;
    // isRaised: the user has already staked in this bet round (a resumed round).
    std::function<void(bool isRaised)> StartBetCompletion;
    std::function<void(const QList<GameBet>& bets, bool resumed)> BetCompletion;
    std::function<void(quint64 anchorCardType, quint64 userCardType, bool openCard)> EndBetCompletion;
    std::function<void(quint64 cardPosition)> FlopCompletion;
    // The settled round; nullptr when "result" carried no dictionary. Owned by the controller until the
    // next result.
    std::function<void(GameResult* result)> GameResultCompletion;
    std::function<void()> ClearResultCompletion;

    // Forgets the round (cards, hand types, outcome, the user's round stakes); firstBet stays.
    void reset();
    void doStartGame(qint64 seconds);
    void doStartBet(quint64 betIndex, qint64 seconds, bool isRaised);
    // Restores the stakes of a resumed round from every user's bet strings.
    void resumeBet(const QList<UserBet*>& betInfo, quint64 betIndex, qint64 userBetIndex, qint64 firstBet);
    // One user's bets read from a bet string, each carrying the user id; with needAdd the signed-in user's
    // own bets are added to myTotalBet. Nothing for a null id or bet string.
    std::optional<QList<GameBet>> doHandleBet(const QString& userId, const QString& betString, bool needAdd);
    // result: [anchor's type, user's type, outcome] on the close of the last bet round.
    void doEndBet(quint64 betIndex, qint64 seconds, const QVariantList& result, bool openCard);
    // Clears the settled round; with startNext the anchor's controller then starts the next one when
    // autoGame is on.
    void clearResultHandler(bool startNext = true);
    // Each side's hand type in the bet round under way; 0 when the server gave none for it.
    quint64 getDealerCardType() const;
    quint64 getPlayerCardType() const;
    // Places one stake of the signed-in user (the limits are the caller's to test).
    void betOne(qint64 amount);
    // Takes a stake the server refused off the round's stakes (the first bet, or the raise of round 2).
    void takeBackOne(qint64 amount);
    // The signed-in user's id, as stakes name their users; null without a session.
    static QString signedInUserId();

    void handlePlayGame(const QVariantMap& reply) override;
    void handleStartGame(qint64 gameId) override;
    void handleDraw(const QVariant& object) override;
    void handleStartBet(const QVariant& object) override;
    void handleBet(const QVariant& object) override;
    void handleEndBet(const QVariant& object) override;
    void handleFlop(const QVariant& object) override;
    void handleResult(const QVariant& object) override;

private:
    // A duration of the game's configuration, or the fallback without a configuration.
    qint64 configSeconds(qint64 GameConfig::*field, qint64 fallback) const;
    static quint64 typeForRound(const QVariantList& types, quint64 betIndex);
    // The countdown and the report of a round that has opened, with whatever it holds.
    void beginRound(qint64 seconds);
    // Reports the settled round (kept as m_result) and clears it after `seconds`, or after the configured
    // interval for 0.
    void settle(GameResult* result, qint64 seconds);

    quint64 m_betIndex = 0;
    qint64 m_firstBet = 0;
    qint64 m_myTotalBet = 0;
    qint64 m_firstAddBet = 0;
    QVariantList m_playerCards;
    QVariantList m_dealerCards;
    QVariantList m_publicCards;
    QVariantList m_dealerCardTypes;
    QVariantList m_playerCardTypes;
    qint64 m_resultType = NoOutcome;
    QPointer<GameResult> m_result;
    int m_clearing = 0;
};
