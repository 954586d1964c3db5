#pragma once
#include "Game/Bullfight/BankerGameManagerOf.h"
#include "Game/Bullfight/BullfightGameControl.h"
#include "Game/Bullfight/BullfightGameView.h"

// The bullfight game (1003): the anchor's five cards against every viewer's five, two betting phases (a bet,
// then one raise), the fourth cards turned after the first and the showdown after the second.
class BullfightGameManager : public BankerGameManagerOf<BullfightGameView, BullfightGameControl> {
    Q_OBJECT
public:
    static constexpr qint64 kGameId = 1003;
    static void registerGame();

    explicit BullfightGameManager(QObject* parent = nullptr);

    // Cards of each row lying face up in that phase: 3 while betting, 4 while raising.
    static int getCloseIndex(bool isFirstBet) { return isFirstBet ? 3 : 4; }
    void setupLogic() override;
    void handleGameResult(GameResult* result) override;

private:
    void startBet(bool isFirstBet, bool canAddBet);
    void endBet(bool isFirstBet, const QVariantList& result, bool openCard);
};
