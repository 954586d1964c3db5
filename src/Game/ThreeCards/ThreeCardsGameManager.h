#pragma once
#include "Game/Bullfight/BankerGameManagerOf.h"
#include "Game/ThreeCards/ThreeCardsGameControl.h"
#include "Game/ThreeCards/ThreeCardsGameView.h"

// The three-card game (1005): the banker's hand against every viewer's hand of three cards, on the
// bullfight round control. It wires the control's steps to the view and the view's actions to the control.
class ThreeCardsGameManager : public BankerGameManagerOf<ThreeCardsGameView, ThreeCardsGameControl> {
    Q_OBJECT
public:
    static constexpr qint64 kGameId = 1005;
    // Puts the game into the factory's table (and its card class into the card registry).
    static void registerGame();

    explicit ThreeCardsGameManager(QObject* parent = nullptr);

    void setupLogic() override;
    void handleGameResult(GameResult* result) override;

private:
    void startBet(bool isFirstBet, bool canAddBet);
    void endBet(bool isFirstBet, const QVariantList& result, bool openCard);
};
