#include "Game/Bullfight/BullfightScreenshots.h"

#include "App/ScreenshotMode.h"
#include "App/ScreenshotRecords.h"
#include "Game/Framework/GameScreenshots.h"
#include "Game/Bullfight/BullfightGameControl.h"
#include "Game/Bullfight/BullfightGameManager.h"
#include "Game/Framework/PokerView.h"
#include "Game/Bullfight/BullfightCardGroupView.h"
#include "Game/Bullfight/BullfightCoinView.h"
#include "Game/Bullfight/BullfightFightView.h"
#include "Game/Bullfight/BullfightFlopView.h"
#include "Game/Bullfight/BullfightGameView.h"
#include "Game/CardGames/CardGameScreenshotWorld.h"
#include "Game/Framework/GameBetBar.h"
#include "kit/Window.h"

#include <QPointer>

namespace BullfightScreenshotsDetail {

QPointer<BullfightGameManager> g_manager;

} // namespace BullfightScreenshotsDetail

void BullfightScreenshots::registerScreens()
{
    ScreenshotMode::addScreens(screenNames(), [](const QString& name, kit::Window& window) { build(name, window); },
                               &BullfightScreenshots::tearDown);
}

QStringList BullfightScreenshots::screenNames()
{
    return {QStringLiteral("game-1003-anchor"), QStringLiteral("game-1003-viewer"), QStringLiteral("game-1003-fight"),
            QStringLiteral("game-1003-win"), QStringLiteral("game-1003-bigwin"), QStringLiteral("game-1003-waiting"),
            QStringLiteral("game-1003-waiting-anchor"), QStringLiteral("game-1003-deal"), QStringLiteral("game-1003-flop")};
}

bool BullfightScreenshots::build(const QString& name, kit::Window& window)
{
    using namespace BullfightScreenshotsDetail;
    if (!screenNames().contains(name))
        return false;
    const bool anchor = name == QLatin1String("game-1003-anchor") || name == QLatin1String("game-1003-bigwin")
                        || name == QLatin1String("game-1003-waiting-anchor");
    const bool settled = name == QLatin1String("game-1003-win") || name == QLatin1String("game-1003-bigwin");
    kit::View* room = CardGameScreenshotWorld::install(window, BullfightGameManager::kGameId, QStringLiteral("斗牛"), anchor);
    g_manager = GameManager::create<BullfightGameManager>(BullfightGameManager::kGameId,
                                                          ScreenshotRecords::kAnchorId.toLongLong(), anchor, room);
    g_manager->setAnchorIcon(GameScreenshots::anchorAvatar());
    BullfightGameView* view = g_manager->bGameView();
    view->setFrame(QRectF(0, room->height() - view->height(), room->width(), view->height()));
    room->addSubview(view);
    BullfightGameControl* control = g_manager->bGameControl();
    const QVariantList banker = bankerCards();
    const QVariantList player = playerCards();
    const QVariantList bets = GameScreenshots::cardGameBetInfo();
    if (CardGameScreenshotWorld::buildOpening(name, QStringLiteral("game-1003"), control, banker, player))
        return true;
    if (name == QLatin1String("game-1003-fight") || settled) {
        control->handlePlayGame({{"status", 3}, {"bet_index", 2}, {"left_time", 9}, {"banker_cards", banker},
                                 {"player_cards", player}, {"result", result()},
                                 {"bet_info", bets}});
        // The settlement: the viewer's win pop-up, the anchor's winners.
        if (settled)
            g_manager->handleGameResult(GameScreenshots::cardGameResult(g_manager, anchor));
        return true;
    }
    if (!anchor)
        view->gameBetBar()->setSelectedBtn(view->gameBetBar()->buttons().value(1));
    if (name == QLatin1String("game-1003-flop")) {
        // The first bet round closes: both fourth cards come forward and wait for the anchor to turn them.
        control->handlePlayGame({{"status", 2}, {"bet_index", 1}, {"left_time", 2}, {"banker_cards", banker},
                                 {"player_cards", player}, {"bet_info", bets}});
        control->doEndBet(1, 9, {}, false);
        return true;
    }
    control->handlePlayGame({{"status", 2}, {"bet_index", anchor ? 1 : 2}, {"left_time", 14}, {"banker_cards", banker},
                             {"player_cards", player}, {"bet_info", bets}});
    return true;
}

void BullfightScreenshots::tearDown()
{
    using namespace BullfightScreenshotsDetail;
    if (g_manager) {
        g_manager->cleanup();
        delete g_manager.data();
    }
    CardGameScreenshotWorld::restore();
}

QVariantList BullfightScreenshots::bankerCards()
{
    // Ace of spades, six of hearts, jack of clubs, nine of clubs, seven of hearts: the ace, the jack and the
    // nine make twenty, the six and the seven three (bull 3).
    return {3, 22, 41, 33, 26};
}

QVariantList BullfightScreenshots::playerCards()
{
    // Four of diamonds, four of clubs, king of hearts, queen of diamonds, two of diamonds: the fours and the
    // two make ten, the king and the queen twenty (bull-bull).
    return {12, 13, 50, 44, 4};
}

QVariantList BullfightScreenshots::result()
{
    return {3, 10, 1};
}
