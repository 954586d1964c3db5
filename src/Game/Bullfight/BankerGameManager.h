#pragma once
#include "Game/Framework/GameBet.h"
#include "Game/Framework/GameManager.h"
#include "Game/Framework/StakeLedger.h"

#include <QList>
#include <QString>

class BetResult;
class BullfightGameControl;
class GameResult;
class UserRank;

// What the managers of the banker-against-player games with two betting phases (bullfight, three-card)
// share on top of the game manager: the role's tips and their delayed hiding, the bet and raise rules with
// their messages, the stakes a screen shows, and the tips and sounds of a settled round.
class BankerGameManager : public GameManager {
    Q_OBJECT
public:
    static inline const QString kShortOfCoins = QStringLiteral("您的金币不足, 请充值");
    static inline const QString kRaiseLimit = QStringLiteral("本轮加注上限为%1, 你已达上限!");
    static inline const QString kBetLimit = QStringLiteral("本轮下注上限为%1金币, 你已达上限!");
    static inline const QString kWinText = QStringLiteral("您赢了主播，获得");
    static constexpr qint64 kTipSeconds = 3;
    static constexpr qint64 kResultDelaySeconds = 3;

    using GameManager::GameManager;

    virtual BullfightGameControl* bankerControl() = 0;
    // What the game's view does for the shared steps.
    virtual void resetView() = 0;
    virtual void showStake(qint64 amount, bool isAddBet) = 0;
    // The view that shows the user's stake of the round (nullptr when the view shows none).
    virtual kit::View* stakeBadge() = 0;
    virtual void setAnchorIcon(const QString& url) = 0;

    // The base initialiser, then the anchor's avatar from the item for the VS intro.
    void initWithGameId(qint64 gameId, ZVLiveItem* anchorInfo, bool isAnchor) override;
    using GameManager::initWithGameId;
    // The steps both games take alike: waiting, a user's stake (the bet rules), placed and withdrawn
    // stakes, the settlement 3 s after the result and the clearing.
    void setupSharedLogic();

    // A viewer's tip is hidden; the anchor's stays.
    void hideTip();
    void delayHideTip();
    // The anchor's tip or the viewer's, by role.
    void showRoleTip(const QString& anchorTip, const QString& viewerTip);
    // The user's coins.
    static qint64 balance();

    // Tests a stake against the balance and the round's maximum (with the messages) and works out a raise
    // (the stake again, or what the balance allows). Returns the amount to place, 0 when nothing is placed.
    // A stake is placed (sent and counted) only while the game link is logged in; else the user is told.
    quint64 placeBet(bool isAddBet, qint64 amount);
    // A user's stake or raise: placed by the rules above and shown on the view; taken back off both should
    // the server refuse it.
    void placeAndShow(bool isAddBet, qint64 amount);
    // Whether the raise button of a raise phase takes a tap, and the viewer's tip for it.
    bool canRaise(bool canAddBet) const;
    void showRaisePhaseTip(bool canAddBet);
    // A viewer's tap on the game in a raise phase, which takes no stake: the tip says why (no stake in the
    // round, or the raise button to use), else the balance is short, else the anchor turns the cards next.
    void explainRaisePhase(bool raiseEnabled);
    // The bets a screen shows: every bet for the anchor; a viewer's own, and only when resumed.
    QList<GameBet> shownBets(const QList<GameBet>& bets, bool isResume) const;
    // The amounts (negative) that a withdrawal takes off the screen's total; a viewer's screen ignores the
    // withdrawals of other users.
    QList<qint64> clearedAmounts(BetResult* result);
    // The tips and sounds of a settled round (the caller has shown the winners or the pop-up).
    void showSettlement(GameResult* result);
    // The clearing: the waiting tip, the auto-start choice and the start button.
    void clearRound();
    // Runs the settlement steps later, on a copy of the result that this manager keeps until then; the
    // clearing of the round drops them when they have not run yet.
    void settleLater(GameResult* result);
    virtual void handleGameResult(GameResult* result) = 0;

private:
    StakeLedger* m_stakes = new StakeLedger(this);
    // The settlement's delayed display, while it waits.
    int m_settling = 0;
};
