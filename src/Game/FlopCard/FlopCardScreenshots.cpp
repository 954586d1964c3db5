#include "Game/FlopCard/FlopCardScreenshots.h"

#include "App/ScreenshotMode.h"
#include "App/ScreenshotRecords.h"
#include "Game/FlopCard/FlopCardDealerGameView.h"
#include "Game/FlopCard/FlopCardGameManager.h"
#include "Game/FlopCard/FlopCardGroupView.h"
#include "Game/FlopCard/FlopCardPlayerGameView.h"
#include "Game/Framework/FlopCardHelpView.h"
#include "Game/Framework/FlopCardView.h"
#include "Game/Framework/GameScreenshots.h"
#include "Game/Framework/UserRank.h"
#include "Utils/Tools.h"
#include "kit/Clock.h"
#include "kit/Window.h"

#include <QJsonArray>
#include <algorithm>
#include <QJsonObject>

namespace FlopCardScreenshotsDetail {
const QString kAnchorScreen = QStringLiteral("game-1001-anchor");
const QString kViewerScreen = QStringLiteral("game-1001-viewer");
const QString kWinScreen = QStringLiteral("game-1001-win");
const QString kResultScreen = QStringLiteral("game-1001-result");
const QString kHistoryScreen = QStringLiteral("game-1001-history");
const QString kWaitingScreen = QStringLiteral("game-1001-waiting");
const QString kWaitingAnchorScreen = QStringLiteral("game-1001-waiting-anchor");
const QString kDrawScreen = QStringLiteral("game-1001-draw");
const QString kFlopScreen = QStringLiteral("game-1001-flop");

// The round: who staked on which cards (the viewer last), the three cards drawn (one twice), and what each
// staked card paid: twice the stake each time it came up. The viewer's stakes rank him third, so his row of the
// bettors' list is in sight at every phone size (the board's list shows three rows at 320x480).
struct Stake {
    const char* name;
    const char* bets;
};
const Stake kStakes[] = {{"夜空中最亮的星", "5#12000"}, {"小明", "1#2000,6#100"}, {"幸运儿", "3#1800"},
                         {"小鱼儿", "3#1000,5#900"}};
const QVariantList kDrawn{5, 2, 5};

// What the bets "id#coins,..." staked in all, and what the drawn cards pay them.
qint64 staked(const QString& bets, bool paid)
{
    qint64 total = 0;
    for (const QString& bet : bets.split(u',')) {
        const qint64 coins = bet.section(u'#', 1).toLongLong();
        total += paid ? 2 * coins * kDrawn.count(bet.section(u'#', 0, 0).toInt()) : coins;
    }
    return total;
}

// The round's ranking, highest first: of the stakes while it runs, of the wins once it is settled.
QList<GameScreenshots::Chips> ranking(bool settled)
{
    QList<GameScreenshots::Chips> rows;
    for (const Stake& stake : kStakes) {
        const qint64 chips = staked(QString::fromLatin1(stake.bets), settled);
        if (chips > 0)
            rows.append({QString::fromUtf8(stake.name), chips});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.chips > b.chips; });
    return rows;
}

qint64 viewerWin()
{
    for (const Stake& stake : kStakes)
        if (QString::fromUtf8(stake.name) == ScreenshotRecords::kViewerName)
            return staked(QString::fromLatin1(stake.bets), true);
    return 0;
}

} // namespace FlopCardScreenshotsDetail

void FlopCardScreenshots::registerScreens()
{
    ScreenshotMode::addScreens(screenNames(), [](const QString& name, kit::Window& window) { build(name, window); },
                               &GameScreenshots::tearDown);
}

QStringList FlopCardScreenshots::screenNames()
{
    using namespace FlopCardScreenshotsDetail;
    return {kAnchorScreen, kViewerScreen, kWinScreen,           kResultScreen,
            kHistoryScreen, kWaitingScreen, kWaitingAnchorScreen, kDrawScreen, kFlopScreen};
}

bool FlopCardScreenshots::build(const QString& name, kit::Window& window)
{
    using namespace FlopCardScreenshotsDetail;
    if (!screenNames().contains(name))
        return false;
    const bool anchor = name == kAnchorScreen || name == kResultScreen || name == kWaitingAnchorScreen || name == kDrawScreen;
    GameScreenshots::installWorld(QJsonArray{QJsonObject{{"id", FlopCardGameManager::kGameId},
                                                          {"name", QStringLiteral("翻牌")},
                                                          {"bet_option", QStringLiteral("100,1000,10000")},
                                                          {"max_bet", 50000},
                                                          {"post_time", 15}}},
                                  anchor);
    kit::View* room = GameScreenshots::makeRoom(window);
    const qreal w = room->width(), h = Tools::getGameAreaHeight(w);
    const QRectF frame(0, room->height() - h, w, h);
    FlopCardGameView* view = anchor ? static_cast<FlopCardGameView*>(FlopCardGameView::create<FlopCardDealerGameView>(frame))
                                    : FlopCardGameView::create<FlopCardPlayerGameView>(
                                          frame, ScreenshotRecords::kAnchorId.toLongLong());
    room->addSubview(view);
    view->setGameId(FlopCardGameManager::kGameId);
    // A board as it opens: no round running, the anchor's start button, the viewer waiting for the anchor.
    if (name == kWaitingScreen || name == kWaitingAnchorScreen)
        return true;
    if (name == kDrawScreen) {
        // The anchor draws: the round started, two of the three cards drawn.
        auto* dealer = static_cast<FlopCardDealerGameView*>(view);
        dealer->handleStartGame(QVariant());
        dealer->handleDraw({{"card_index", 1}, {"card_position", 2}});
        dealer->handleDraw({{"card_index", 2}, {"card_position", 4}});
        return true;
    }
    // A round in its betting phase: three cards drawn (the viewer's dimmed waiting board gone), the board face
    // up, stakes on the cards.
    view->hideFlopView();
    view->showMiniCardViews(3);
    view->cardGroupView()->open();
    // Everyone's stakes on the board; the viewer's own marked on his.
    for (const Stake& stake : kStakes)
        view->bet(QString::fromLatin1(stake.bets), ScreenshotRecords::person(QString::fromUtf8(stake.name)).id, true);
    view->setRankResult(false);
    view->refreshRankList(GameScreenshots::ranking(view, ranking(false)));
    view->startBetTimer(24);
    kit::Clock::shared().advance(1000);
    if (name == kWinScreen || name == kResultScreen) {
        // The round settled: the three drawn cards open in the flop view, the winners in the rank list and,
        // for the viewer who guessed one of them, the win pop-up.
        view->stopBetTimer();
        view->showFlopView(QString(), kDrawn, 3, QVariantList{3, 3, 3});
        view->setRankResult(true);
        view->refreshRankList(GameScreenshots::ranking(view, ranking(true)));
        if (!anchor)
            static_cast<FlopCardPlayerGameView*>(view)->showResultView(
                GameScreenshots::makeResult(view, viewerWin(), ranking(true)));
        return true;
    }
    if (name == kFlopScreen) {
        // Betting closed: the three drawn cards come forward on the dimmed board and wait for the anchor to
        // turn them; the viewer's stakes on the board, the reveal's time.
        static_cast<FlopCardPlayerGameView*>(view)->handleEndBet({{"result", kDrawn}});
        return true;
    }
    if (name == kHistoryScreen) {
        auto* player = static_cast<FlopCardPlayerGameView*>(view);
        player->onViewHistory(nullptr);
        for (kit::View* sub : player->subviews()) {
            if (auto* help = qobject_cast<FlopCardHelpView*>(sub))
                help->setRecords({QVariantList{1, 4, 2}, QVariantList{3, 3, 6}, QVariantList{5, 2, 1}, QVariantList{2, 6, 4}});
        }
        return true;
    }
    if (anchor) {
        auto* dealer = static_cast<FlopCardDealerGameView*>(view);
        dealer->enableStartButton(false);
        dealer->showTipWithTipName(QStringLiteral("game_tip_dealer_waitBet2"));
    } else {
        view->showTipWithTipName(QStringLiteral("game_tip_user_startBet3"));
    }
    return true;
}
