/*
 * Builds the flop-card board on first request: the dealer view for the anchor, the player view for
 * everyone else. The manager keeps that board both as a typed pointer and as the base's generic
 * view. playGame lets the base handle the reply before the view resumes the round, and the
 * countdown is read from the board.
 */
#include "Game/FlopCard/FlopCardGameManager.h"

#include "Game/FlopCard/FlopCardDealerGameView.h"
#include "Game/FlopCard/FlopCardPlayerGameView.h"
#include "Game/Framework/GameFactory.h"
#include "Utils/Tools.h"
#include "kit/Application.h"

void FlopCardGameManager::registerGame()
{
    GameFactory::registerGameManager<FlopCardGameManager>(kGameId);
}

GameView* FlopCardGameManager::gameView()
{
    // The board is built once, and later calls return the same view; if the view is deleted, the
    // guarded pointer clears and the next call builds a new one.
    if (!m_fGameView) {
        const qreal width = kit::Application::shared().screenSize().width();
        const QRectF frame(0, 0, width, Tools::getGameAreaHeight(width));
        if (isAnchor())
            m_fGameView = FlopCardGameView::create<FlopCardDealerGameView>(frame);
        else
            m_fGameView = FlopCardGameView::create<FlopCardPlayerGameView>(frame, anchorId());
        m_fGameView->setGameId(gameId());
        m_gameView = m_fGameView.data();
    }
    return m_fGameView;
}

void FlopCardGameManager::playGame(const QVariantMap& reply)
{
    GameManager::playGame(reply);
    if (FlopCardGameView* view = static_cast<FlopCardGameView*>(gameView()))
        view->playGame(reply);
}

qint64 FlopCardGameManager::phaseSecondsLeft()
{
    return m_fGameView ? m_fGameView->betTimerDuration() : 0;
}
