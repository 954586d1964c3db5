#include "Game/Texas/TexasScreenshots.h"

#include "App/ScreenshotMode.h"
#include "Game/CardGames/GameCoinView.h"
#include "Game/Framework/GameBetBar.h"
#include "Game/Framework/GameControlBar.h"
#include "Game/Framework/GameResult.h"
#include "Game/Framework/GameScreenshots.h"
#include "Game/Texas/TexasGameManager.h"
#include "Game/Texas/TexasGameView.h"
#include "Utils/Tools.h"
#include "kit/Label.h"
#include "kit/Window.h"

namespace TexasScreenshotsDetail {

const QString kViewer = QStringLiteral("game-1004-viewer");
const QString kAnchor = QStringLiteral("game-1004-anchor");
const QString kShowdown = QStringLiteral("game-1004-showdown");
const QString kWin = QStringLiteral("game-1004-win");
const QString kBigWin = QStringLiteral("game-1004-bigwin");
const QString kWaiting = QStringLiteral("game-1004-waiting");
const QString kWaitingAnchor = QStringLiteral("game-1004-waiting-anchor");
const QString kDeal = QStringLiteral("game-1004-deal");
const QString kFlop = QStringLiteral("game-1004-flop");

// A round in which the anchor holds two pairs (kings and threes) and the user draws to a flush in hearts:
// four hearts and no pair once four community cards are open (high card), the flush with the fifth.
const QVariantList kPublic {50, 34, 9, 45, 22};
const QVariantList kDealer {51, 8};
const QVariantList kPlayer {30, 26};
// The hand types the screens show, as the cards make them (1 high card, 3 two pairs, 6 flush).
constexpr int kPlayerTypeAtRaise = 1;
constexpr int kDealerTypeAtShowdown = 3;
constexpr int kPlayerTypeAtShowdown = 6;

TexasGameView* makeView(kit::View* room, bool anchor)
{
    const qreal w = room->width(), h = Tools::getGameAreaHeight(w);
    auto* view = GameView::create<TexasGameView>(QRectF(0, room->height() - h, w, h), anchor);
    room->addSubview(view);
    view->setGameId(TexasGameManager::kGameId);
    view->anchorIcon = GameScreenshots::anchorAvatar();
    if (anchor)
        view->gameControlBar()->btnStartGame()->setEnabled(false);
    else
        view->gameBetBar()->myCoinLabel()->setText(Tools::formattedCoinString(GameScreenshots::kBalance));
    view->updateTime(15);
    return view;
}

} // namespace TexasScreenshotsDetail

void TexasScreenshots::registerScreens()
{
    ScreenshotMode::addScreens(screenNames(), [](const QString& name, kit::Window& window) { build(name, window); },
                               &GameScreenshots::tearDown);
}

QStringList TexasScreenshots::screenNames()
{
    using namespace TexasScreenshotsDetail;
    return {kViewer, kAnchor, kShowdown, kWin, kBigWin, kWaiting, kWaitingAnchor, kDeal, kFlop};
}

bool TexasScreenshots::build(const QString& name, kit::Window& window)
{
    using namespace TexasScreenshotsDetail;
    if (!screenNames().contains(name))
        return false;
    const bool anchor = name == kAnchor || name == kBigWin || name == kWaitingAnchor;
    GameScreenshots::installWorld(anchor, TexasGameManager::kGameId, QStringLiteral("德州扑克"));
    kit::View* room = GameScreenshots::makeRoom(window);
    TexasGameView* view = makeView(room, anchor);

    if (name == kWaiting || name == kWaitingAnchor) {
        // No round running: the anchor's start button, the viewer waiting for the anchor.
        view->reset();
        if (anchor)
            view->gameControlBar()->btnStartGame()->setEnabled(true);
        view->showTipWithTipName(anchor ? QStringLiteral("game_tip_dealer_startGame")
                                        : QStringLiteral("game_tip_user_waitStartGame"));
    } else if (name == kDeal) {
        // A round opened and dealt: the cards fly from the pile to the three rows.
        view->reset();
        view->deal(kDealer, kPlayer, kPublic);
    } else if (name == kViewer) {
        // The first raise: four community cards open, the user's hand and type, his stake and the raise.
        view->addPublicCards(kPublic, 0, 4);
        view->addDealerCards(kDealer, 0, 0);
        view->addPlayerCards(kPlayer);
        view->refreshPlayerCardType(kPlayerTypeAtRaise);
        view->bet(GameScreenshots::kViewerCardStake, false);
        view->setAddBetButtonHidden(false, true);
        view->showTipWithTipName(QStringLiteral("game_tip_user_addBet"));
    } else if (name == kFlop) {
        // The first bet round closed: three community cards open, the fourth in front, waiting for the anchor
        // to turn it; the user's hand, type and stake, the reveal's time.
        view->addPublicCards(kPublic, 0, 3);
        view->addDealerCards(kDealer, 0, 0);
        view->addPlayerCards(kPlayer);
        view->refreshPlayerCardType(kPlayerTypeAtRaise);
        view->bet(GameScreenshots::kViewerCardStake, false);
        view->updateTime(9);
        view->showFlopView(3);
        view->showTipWithTipName(QStringLiteral("game_tip_user_waitFlop1"));
    } else if (name == kAnchor) {
        view->addPublicCards(kPublic, 0, 3);
        view->addDealerCards(kDealer, 0, 0);
        view->addPlayerCards(kPlayer);
        view->bet(GameScreenshots::cardGameStakeTotal(), false);
        view->showTipWithTipName(QStringLiteral("game_tip_dealer_waitBet1"));
    } else {
        // Both hands open after the last bet round: the user's flush beats the anchor's two pairs.
        view->addPublicCards(kPublic, 0, 5);
        view->addDealerCards(kDealer, 0, 2);
        view->addPlayerCards(kPlayer);
        // The round's stakes: the viewer's own, on the anchor's screen all of them.
        view->bet(anchor ? GameScreenshots::cardGameStakeTotal() : GameScreenshots::kViewerCardStake, false);
        view->changeCardViews();
        view->refreshDealerCardType(kDealerTypeAtShowdown);
        view->refreshPlayerCardType(kPlayerTypeAtShowdown);
        view->setTypeViewHidden(false);
        view->handleResult(1);
        // The settlement over the showdown: the viewer's win pop-up, the anchor's winners.
        if (name == kWin)
            view->showResultView(GameScreenshots::cardGameResult(view, false), TexasGameManager::kWinText);
        else if (name == kBigWin)
            view->showBigWinResultView(GameScreenshots::cardGameResult(view, true)->leaderboard_list);
    }
    return true;
}
