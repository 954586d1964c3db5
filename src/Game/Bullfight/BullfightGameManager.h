#pragma once
#include "Game/Bullfight/BankerGameManager.h"

class BullfightGameView;

// The bullfight game (1003): the anchor's five cards against every viewer's five, two betting phases (a bet,
// then one raise), the fourth cards turned after the first and the showdown after the second.
class BullfightGameManager : public BankerGameManager {
    Q_OBJECT
public:
    static constexpr qint64 kGameId = 1003;
    static void registerGame();

    explicit BullfightGameManager(QObject* parent = nullptr);

    void initWithGameId(qint64 gameId, qint64 anchorId, bool isAnchor) override;
    using BankerGameManager::initWithGameId;

    BullfightGameView* bGameView();
    BullfightGameControl* bGameControl();
    GameView* gameView() override;
    GameControl* gameControl() override;
    BullfightGameControl* bankerControl() override;
    void resetView() override;
    void showStake(qint64 amount, bool isAddBet) override;
    void setAnchorIcon(const QString& url) override;

    // Cards of each row lying face up in that phase: 3 while betting, 4 while raising.
    static int getCloseIndex(bool isFirstBet) { return isFirstBet ? 3 : 4; }
    void setupLogic();
    void handleGameResult(GameResult* result) override;

private:
    void startBet(bool isFirstBet, bool canAddBet);
    void endBet(bool isFirstBet, const QVariantList& result, bool openCard);
};
