#pragma once
#include "Game/Bullfight/BankerGameManager.h"

class ThreeCardsGameControl;
class ThreeCardsGameView;

// The three-card game (1005): the banker's hand against every viewer's hand of three cards, on the
// bullfight round control. It wires the control's steps to the view and the view's actions to the control.
class ThreeCardsGameManager : public BankerGameManager {
    Q_OBJECT
public:
    static constexpr qint64 kGameId = 1005;
    // Puts the game into the factory's table (and its card class into the card registry).
    static void registerGame();

    explicit ThreeCardsGameManager(QObject* parent = nullptr);

    void initWithGameId(qint64 gameId, qint64 anchorId, bool isAnchor) override;
    using BankerGameManager::initWithGameId;

    ThreeCardsGameView* bGameView();
    ThreeCardsGameControl* bGameControl();
    GameView* gameView() override;
    GameControl* gameControl() override;
    BullfightGameControl* bankerControl() override;
    void resetView() override;
    void showStake(qint64 amount, bool isAddBet) override;
    void setAnchorIcon(const QString& url) override;

    void setupLogic();
    void handleGameResult(GameResult* result) override;

private:
    void startBet(bool isFirstBet, bool canAddBet);
    void endBet(bool isFirstBet, const QVariantList& result, bool openCard);
};
