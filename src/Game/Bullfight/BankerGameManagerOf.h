#pragma once
#include "Game/Bullfight/BankerGameManager.h"
#include "Game/Framework/GameView.h"
#include "Utils/Tools.h"
#include "kit/Application.h"

// The part of a banker game's manager that differs between the games only in the types of its view and
// round control: making both on first use, handing them to the bases, and the view's steps that the
// shared logic calls. A game's manager derives from it and wires its own steps in setupLogic().
template <typename View, typename Control>
class BankerGameManagerOf : public BankerGameManager {
public:
    using BankerGameManager::BankerGameManager;

    void initWithGameId(qint64 gameId, qint64 anchorId, bool isAnchor) override
    {
        BankerGameManager::initWithGameId(gameId, anchorId, isAnchor);
        setupLogic();
    }
    using BankerGameManager::initWithGameId;

    View* bGameView()
    {
        if (!m_gameView) {
            const QSizeF screen = kit::Application::shared().screenSize();
            const qreal area = Tools::getGameAreaHeight(screen.width());
            auto* view = GameView::create<View>(QRectF(0, screen.height() - area, screen.width(), area), isAnchor());
            m_gameView = view;
            view->setGameId(gameId());
        }
        return static_cast<View*>(m_gameView.data());
    }

    Control* bGameControl()
    {
        if (!m_gameControl) {
            auto* control = new Control(gameId());
            control->setAnchorId(anchorId());
            control->setIsHost(isAnchor());
            m_gameControl = control;
        }
        return static_cast<Control*>(m_gameControl.data());
    }

    GameView* gameView() override { return bGameView(); }
    GameControl* gameControl() override { return bGameControl(); }
    BullfightGameControl* bankerControl() override { return bGameControl(); }
    void resetView() override { bGameView()->reset(); }
    void showStake(qint64 amount, bool isAddBet) override { bGameView()->bet(amount, isAddBet); }
    kit::View* stakeBadge() override { return bGameView()->coinView() ? bGameView()->coinView()->coinLabel() : nullptr; }
    void setAnchorIcon(const QString& url) override { bGameView()->anchorIcon = url; }

    // Connects the control's steps to the view and the view's actions to the control.
    virtual void setupLogic() = 0;
};
