/*
 * Builds the anchor's control bar: a start button and an auto-start check box, placed from the
 * right edge in layoutSubviews(). awakeFromNib() reads the common configuration to show or hide
 * the check box and wires the box's tap to flip it; loadFromNib() calls it once after
 * construction.
 */
#include "Game/Framework/GameControlBar.h"

#include "App/DataCenter.h"
#include "App/KXMainButton.h"
#include "App/Model/CommonConfig.h"
#include "Game/Framework/GameAutoStartButton.h"
#include "kit/Application.h"
#include "kit/Font.h"
#include "kit/Label.h"

GameControlBar::GameControlBar() : kit::View(QRectF(0, 0, kit::Application::shared().screenSize().width(), kHeight))
{
    m_btnStartGame = new KXMainButton(QRectF(0, 6, 80, 28), this);
    m_btnStartGame->setTitle(QStringLiteral("开始游戏"));
    m_btnStartGame->titleLabel()->setFont(kit::Font::boldSystemFont(14));
    m_btnAutoStart = new GameAutoStartButton(QRectF(0, 6, 92, 28), this);
}

GameControlBar* GameControlBar::loadFromNib()
{
    auto* bar = new GameControlBar();
    bar->awakeFromNib();
    return bar;
}

void GameControlBar::awakeFromNib()
{
    const ConfigModel* config = DataCenter::sharedInstance()->configModel();
    const CommonConfig* common = config ? config->common_config : nullptr;
    // Offered only when auto_play_game is exactly 1. An offered box starts ticked; a box not
    // offered is hidden and unticked.
    const bool offered = common && common->auto_play_game == 1;
    m_btnAutoStart->setHidden(!offered);
    m_btnAutoStart->setSelected(offered);

    m_btnStartGame->setupDefaultColor();
    m_btnStartGame->setupDefaultCorner();

    // The tap handler holds the box weakly; its context is the bar.
    QPointer<GameAutoStartButton> box(m_btnAutoStart);
    m_btnAutoStart->addTarget(kit::ControlEventTouchUpInside, [box](kit::Button*) {
        if (box)
            box->setSelected(!box->isSelected());
    }, this);
}

void GameControlBar::layoutSubviews()
{
    // The start button ends 10 points from the right edge, and the check box ends 8 points left of
    // the button.
    m_btnStartGame->setCenter(QPointF(width() - 10 - m_btnStartGame->width() / 2, height() / 2));
    m_btnAutoStart->setCenter(
        QPointF(m_btnStartGame->frame().left() - 8 - m_btnAutoStart->width() / 2, height() / 2));
}
