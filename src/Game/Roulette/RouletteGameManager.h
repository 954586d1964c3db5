#pragma once
#include "Game/Framework/GameManager.h"

class RouletteControl;
class RouletteGameView;

// The roulette's manager (game 1002): owns the game view and the round controller and binds them: view
// actions become the controller's commands, the controller's values drive the view.
class RouletteGameManager : public GameManager {
    Q_OBJECT
public:
    static constexpr qint64 kGameId = 1002;
    // Puts the roulette into the game factory's table.
    static void registerGame();

    using GameManager::GameManager;
    ~RouletteGameManager() override;

    void initWithGameId(qint64 gameId, qint64 anchorId, bool isAnchor) override;
    void bindViewAndControl() override;
    GameControl* gameControl() override;
    GameView* gameView() override;
    void cleanup() override;

    RouletteControl* rouletteControl();
    RouletteGameView* rouletteGameView();

private:
    void applyStake(int action);
    void applyOwnBets(const QVariantList& betInfos);
    void showHistory(const QVariant& historys);
};
