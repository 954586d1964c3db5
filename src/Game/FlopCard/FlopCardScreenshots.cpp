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

QList<UserRank*> bettors(QObject* owner)
{
    const char* names[] = {"夜空中最亮的星", "小明", "Lucky_88"};
    const qint64 chips[] = {12000, 5600, 900};
    QList<UserRank*> list;
    for (int i = 0; i < 3; ++i) {
        auto* rank = new UserRank(owner);
        rank->user_id = 100 + i;
        rank->user_name = QString::fromUtf8(names[i]);
        rank->user_icon = GameScreenshots::standInAvatar(i);
        rank->user_chips = chips[i];
        list.append(rank);
    }
    return list;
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
            kHistoryScreen, kWaitingScreen, kWaitingAnchorScreen, kDrawScreen};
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
                                                          {"max_bet", 50000}}},
                                  anchor);
    kit::View* room = GameScreenshots::makeRoom(window);
    const qreal w = room->width(), h = Tools::getGameAreaHeight(w);
    const QRectF frame(0, room->height() - h, w, h);
    FlopCardGameView* view = anchor ? static_cast<FlopCardGameView*>(FlopCardGameView::create<FlopCardDealerGameView>(frame))
                                    : FlopCardGameView::create<FlopCardPlayerGameView>(frame, 10001);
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
    view->bet(QStringLiteral("1#2000,3#500,5#12000,6#100"), QStringLiteral("7"), true);
    if (!anchor)
        view->bet(QStringLiteral("3#1000,5#100"), ScreenshotRecords::kViewerId, true);
    view->setRankResult(false);
    view->refreshRankList(bettors(view));
    view->startBetTimer(24);
    kit::Clock::shared().advance(1000);
    if (name == kWinScreen || name == kResultScreen) {
        // The round settled: the three drawn cards open in the flop view, the winners in the rank list and,
        // for the viewer who guessed one of them, the win pop-up.
        view->stopBetTimer();
        view->showFlopView(QString(), QVariantList{5, 2, 5}, 3, QVariantList{3, 3, 3});
        view->setRankResult(true);
        view->refreshRankList(bettors(view));
        if (!anchor)
            static_cast<FlopCardPlayerGameView*>(view)->showResultView(GameScreenshots::makeResult(view, 2000));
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
