#pragma once
#include "Game/Framework/GameBet.h"
#include "Game/Framework/GameManager.h"
#include "Game/Framework/StakeLedger.h"

#include <QString>

class GameResult;
class TexasGameControl;
class TexasGameView;

// The manager of the Texas game (1004): builds the Texas view and round controller, wires the controller's
// round steps to the view and the view's actions to the controller, applies the bet and raise rules,
// chooses each step's tips and sounds, and shows the settlement. The anchor is the banker and drives the
// round; each viewer stakes in bet round 1 and may raise in rounds 2 and 3.
class TexasGameManager : public GameManager {
    Q_OBJECT
public:
    static constexpr qint64 kGameId = 1004;
    static constexpr qint64 kTipHideDelayMs = 3000;
    static constexpr qint64 kSettlementDelayMs = 3000;
    static inline const QString kLimitMessage = QStringLiteral("本轮下注上限为%1金币, 你已达上限!");
    static inline const QString kNoCoinsMessage = QStringLiteral("您的金币不足, 请充值");
    static inline const QString kTieText = QStringLiteral("本轮平局哦，返回");
    static inline const QString kWinText = QStringLiteral("您赢了主播，赢得");

    // Face-up community cards: the first `count` of the row.
    struct PublicRange {
        qint64 location = 0;
        qint64 length = 0;
        bool operator==(const PublicRange&) const = default;
    };

    explicit TexasGameManager(QObject* parent = nullptr);
    ~TexasGameManager() override;

    // Adds the game to the factory's game-id table.
    static void registerGame();

    void initWithGameId(qint64 gameId, qint64 anchorId, bool isAnchor) override;
    void initWithGameId(qint64 gameId, ZVLiveItem* anchorInfo, bool isAnchor) override;

    GameView* gameView() override;
    GameControl* gameControl() override;
    TexasGameView* bGameView();
    TexasGameControl* bGameControl();

    void hideTip();
    void delayHideTip();
    // Three community cards lie face up in bet round 1, four in round 2, five in round 3 (three otherwise);
    // a closed bet round (openCard) shows one more, at most five.
    static PublicRange getPublicPokerRange(quint64 betIndex, bool openCard);
    // Lays out the rows of a resumed round.
    void addAllCards(bool openCard);
    void setupLogic();
    // The settlement screen, 3 s after the result.
    void handleGameResult(GameResult* result);

private:
    void showTip(const QString& anchorTip, const QString& viewerTip);
    void startBet(bool isRaised);
    bool placeBet(bool isAddBet, qint64 amount);
    // A viewer's tap on the game in a raise round, which takes no stake: the tip says why (no stake, no
    // raise in the round before, or the raise button to use), else the balance is short, else the anchor
    // turns the cards next.
    void explainRaisePhase(bool raiseEnabled);
    void placedBets(const QList<GameBet>& bets, bool resumed);
    void endBet(quint64 userCardType, bool openCard);
    void flopped(quint64 position);
    void clearResult();

    StakeLedger* m_stakes = new StakeLedger(this);
    // The settlement's delayed display, while it waits.
    int m_settling = 0;
};
