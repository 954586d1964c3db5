#include "Game/ThreeCards/ThreeCardsScreenshots.h"

#include "Game/CardGames/CardGameScreenshotWorld.h"
#include "App/ScreenshotMode.h"
#include "App/ScreenshotRecords.h"
#include "Game/Framework/GameScreenshots.h"
#include "Game/ThreeCards/ThreeCardsGameControl.h"
#include "Game/ThreeCards/ThreeCardsGameManager.h"
#include "Game/ThreeCards/ThreeCardsGameView.h"
#include "Game/Framework/GameBetBar.h"
#include "kit/Window.h"

#include <QPointer>

namespace ThreeCardsScreenshotsDetail {

QPointer<ThreeCardsGameManager> g_manager;

} // namespace ThreeCardsScreenshotsDetail

void ThreeCardsScreenshots::registerScreens()
{
    ScreenshotMode::addScreens(screenNames(), [](const QString& name, kit::Window& window) { build(name, window); },
                               &ThreeCardsScreenshots::tearDown);
}

QStringList ThreeCardsScreenshots::screenNames()
{
    return {QStringLiteral("game-1005-anchor"), QStringLiteral("game-1005-viewer"), QStringLiteral("game-1005-vs"),
            QStringLiteral("game-1005-win"), QStringLiteral("game-1005-bigwin"), QStringLiteral("game-1005-waiting"),
            QStringLiteral("game-1005-waiting-anchor"), QStringLiteral("game-1005-deal"), QStringLiteral("game-1005-flop")};
}

bool ThreeCardsScreenshots::build(const QString& name, kit::Window& window)
{
    using namespace ThreeCardsScreenshotsDetail;
    if (!screenNames().contains(name))
        return false;
    const bool anchor = name == QLatin1String("game-1005-anchor") || name == QLatin1String("game-1005-bigwin")
                        || name == QLatin1String("game-1005-waiting-anchor");
    const bool settled = name == QLatin1String("game-1005-win") || name == QLatin1String("game-1005-bigwin");
    kit::View* room = CardGameScreenshotWorld::install(window, ThreeCardsGameManager::kGameId, QStringLiteral("三张牌"), anchor);

    g_manager = GameManager::create<ThreeCardsGameManager>(ThreeCardsGameManager::kGameId,
                                                           ScreenshotRecords::kAnchorId.toLongLong(), anchor, room);
    g_manager->setAnchorIcon(GameScreenshots::anchorAvatar());
    ThreeCardsGameView* view = g_manager->bGameView();
    view->setFrame(QRectF(0, room->height() - view->height(), room->width(), view->height()));
    room->addSubview(view);
    ThreeCardsGameControl* control = g_manager->bGameControl();
    const QVariantList banker = bankerCards();
    const QVariantList player = playerCards();
    const QVariantList bets = GameScreenshots::cardGameBetInfo();
    // The close of the first window names the player's type alone.
    const QVariantList playerType{0, result().value(1)};
    // The deal lasts 1.15 s (the deck's move in 0.25 s, then six cards of 0.15 s): pictured 0.78 s in, the
    // banker's cards have landed and the player's first is half way.
    constexpr qint64 kDealShownMs = 780;
    if (CardGameScreenshotWorld::buildOpening(name, QStringLiteral("game-1005"), control, banker, player, kDealShownMs))
        return true;
    if (settled) {
        // Both hands open after the raise phase, the player's pair beating the anchor's high card; then the
        // settlement: the viewer's win pop-up over the hands, the anchor's winners.
        control->handlePlayGame({{"status", 3}, {"bet_index", 2}, {"left_time", 9}, {"banker_cards", banker},
                                 {"player_cards", player}, {"result", result()}, {"bet_info", bets}});
        g_manager->handleGameResult(GameScreenshots::cardGameResult(g_manager, anchor));
        return true;
    }
    if (name == QLatin1String("game-1005-flop")) {
        // The first bet round closes: the viewer's two closed cards lie large on the dimmed table, waiting
        // for the anchor to turn them.
        control->handlePlayGame({{"status", 2}, {"bet_index", 1}, {"left_time", 2}, {"banker_cards", banker},
                                 {"player_cards", player}, {"bet_info", bets}});
        control->doEndBet(1, 9, playerType, false);
        return true;
    }
    if (name == QLatin1String("game-1005-vs")) {
        control->handlePlayGame({{"status", 2}, {"bet_index", 2}, {"left_time", 9}, {"banker_cards", banker},
                                 {"player_cards", player}, {"result", playerType}, {"bet_info", bets}});
        // The raise phase closes with the reveal's 9 s to run (the server's "endbet" with the game's post_time).
        control->doEndBet(2, 9, result(), false);
        return true;
    }
    if (anchor) {
        control->handlePlayGame({{"status", 2}, {"bet_index", 1}, {"left_time", 21}, {"banker_cards", banker},
                                 {"player_cards", player}, {"bet_info", bets}});
        return true;
    }
    view->gameBetBar()->setSelectedBtn(view->gameBetBar()->buttons().value(1));
    control->handlePlayGame({{"status", 2}, {"bet_index", 2}, {"left_time", 14}, {"banker_cards", banker},
                             {"player_cards", player}, {"result", playerType}, {"bet_info", bets}});
    return true;
}

void ThreeCardsScreenshots::tearDown()
{
    using namespace ThreeCardsScreenshotsDetail;
    if (g_manager) {
        g_manager->cleanup();
        delete g_manager.data();
    }
    CardGameScreenshotWorld::restore();
}

QVariantList ThreeCardsScreenshots::bankerCards()
{
    // Ace of spades, six of hearts, jack of clubs: a high card.
    return {3, 22, 41};
}

QVariantList ThreeCardsScreenshots::playerCards()
{
    // Four of diamonds, four of clubs, king of hearts: a pair, which beats the banker's high card.
    return {12, 13, 50};
}

QVariantList ThreeCardsScreenshots::result()
{
    return {1, 2, 1};
}
