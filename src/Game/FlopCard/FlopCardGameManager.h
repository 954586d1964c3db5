#pragma once
#include "Game/FlopCard/FlopCardGameView.h"
#include "Game/Framework/GameManager.h"


// The flop-card game (1001): its view is the anchor's or the viewer's board, built with the manager; it
// has no round controller (the views follow the round themselves).
class FlopCardGameManager : public GameManager {
    Q_OBJECT
public:
    static constexpr qint64 kGameId = 1001;

    using GameManager::GameManager;

    // Puts the game into the factory's game-id table.
    static void registerGame();

    GameView* gameView() override;
    FlopCardGameView* fGameView() const { return m_fGameView; }
    // The base's, then the view resumes the round.
    void playGame(const QVariantMap& reply) override;
    // The board's countdown.
    qint64 phaseSecondsLeft() override;

private:
    QPointer<FlopCardGameView> m_fGameView;
};
