/*
 * Checks, for the bullfight, Texas and three-card views, that a betting tip shown 200 ms into the
 * deal ends up clear of the viewer's own cards and the coin view once the deal has run. Each entry
 * in the game table pairs a factory, which builds the view in the shared frame, adds it to the
 * root and begins its deal, with a collector of the views the tip must avoid. One loop then drives
 * every game the same way: it shows the tip, steps the clock with a layout pass after each step,
 * and compares the tip's frame with every collected view.
 */
#include "Game/Bullfight/BullfightCardGroupView.h"
#include "Game/Bullfight/BullfightCoinView.h"
#include "Game/Bullfight/BullfightGameView.h"
#include "Game/CardGames/GameCoinView.h"
#include "Game/CardGames/GamePokerGroupView.h"
#include "Game/Framework/CardView.h"
#include "Game/Framework/GameTipView.h"
#include "Game/Framework/GameViewsFixture.h"
#include "Game/Texas/TexasGameView.h"
#include "Game/ThreeCards/ThreeCardsGameView.h"
#include "Utils/Tools.h"

#include <functional>
#include <gtest/gtest.h>

namespace DealTipTestCases {

class DealTip : public GameViewsFixture {};

// A betting window that opens while the cards still fly shows its tip where the board is free then (laid out
// at once, as a window draws it); as the viewer's cards and the round badge arrive, the tip moves off them.
TEST_F(DealTip, ATipShownDuringTheDealMovesOffTheArrivingCardsAndBadge)
{
    installSession(false, 5000);
    // The game area is as wide as the 320-point screen and sits at its bottom: its top is 480
    // minus the height Tools gives for that width.
    const qreal w = 320, h = Tools::getGameAreaHeight(w);
    const QRectF frame(0, 480 - h, w, h);
    struct Game {
        const char* name;
        qint64 gameId;
        std::function<GameView*()> dealt;         // a viewer's view, its deal begun
        std::function<QList<kit::View*>(GameView*)> kept;  // his own cards and the round badge
    };
    const Game games[] = {
        {"bullfight", 1003,
         [&] {
             auto* view = GameView::create<BullfightGameView>(frame, false);
             m_root->addSubview(view);
             view->deal({1, 2, 3, 4, 5}, {6, 7, 8, 9, 10});
             return view;
         },
         [](GameView* game) {
             auto* view = static_cast<BullfightGameView*>(game);
             QList<kit::View*> kept{view->coinView()};
             for (CardView* card : viewsOfClass<CardView>(view->playerCardGroupView()))
                 kept.append(card);
             return kept;
         }},
        {"Texas", 1004,
         [&] {
             auto* view = GameView::create<TexasGameView>(frame, false);
             m_root->addSubview(view);
             view->deal({1, 2}, {3, 4}, {5, 6, 7, 8, 9});
             return view;
         },
         [](GameView* game) {
             auto* view = static_cast<TexasGameView*>(game);
             QList<kit::View*> kept{view->coinView()};
             for (CardView* card : viewsOfClass<CardView>(view->playerCardsView()))
                 kept.append(card);
             return kept;
         }},
        {"three-card", 1005,
         [&] {
             auto* view = GameView::create<ThreeCardsGameView>(frame, false);
             m_root->addSubview(view);
             view->deal({1, 2, 3}, {4, 5, 6});
             return view;
         },
         [](GameView* game) {
             auto* view = static_cast<ThreeCardsGameView*>(game);
             QList<kit::View*> kept{view->coinView()};
             for (CardView* card : viewsOfClass<CardView>(view->userPokerGroupView()))
                 kept.append(card);
             return kept;
         }},
    };
    for (const Game& game : games) {
        SCOPED_TRACE(game.name);
        GameView* view = game.dealt();
        view->setGameId(game.gameId);
        // After only 200 ms the cards are still in flight, so the tip is placed while the board's
        // final contents are not yet there.
        advance(200);
        view->showTipWithTipName(QStringLiteral("game_tip_user_startBet1"));
        kit::View::layoutPendingViews();
        // Forty steps of 100 ms cover 4 s of the clock; a layout pass after each step lets the tip
        // move as each card lands.
        for (int step = 0; step < 40; ++step) {
            advance(100);
            kit::View::layoutPendingViews();
        }
        const QList<kit::View*> kept = game.kept(view);
        // The coin view is always in the list, so a size above one means at least one of the
        // viewer's cards has been found.
        EXPECT_GT(kept.size(), 1) << "the deal has not ended";
        const QRectF tip = view->tipView()->frame();
        for (kit::View* v : kept)
            EXPECT_FALSE(tip.intersects(v->convertRect(v->bounds(), view))) << "tip over a " << v->metaObject()->className();
        view->cleanup();
        // Each game's view leaves the root before the next one is built, so no game's check sees
        // another game's view.
        view->removeFromSuperviewAndDelete();
    }
}

} // namespace DealTipTestCases
