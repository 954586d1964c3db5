#include "Game/Roulette/RouletteScreenshots.h"

#include "App/ScreenshotMode.h"
#include "Game/Framework/CoinButton.h"
#include "Game/Framework/GameBetBar.h"
#include "Game/Framework/GameScreenshots.h"
#include "Game/Roulette/RouletteCardGroupView.h"
#include "Game/Roulette/RouletteControl.h"
#include "Game/Roulette/RouletteGameManager.h"
#include "Game/Roulette/RouletteGameView.h"
#include "Game/Roulette/RouletteView.h"
#include "kit/Clock.h"
#include "kit/Window.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

namespace RouletteScreenshotsDetail {

QPointer<RouletteGameManager> g_manager;

// The wheel of the demo configuration: ids in wheel order, and the odds of cards 1 to 6.
const int kSegments[] = {1, 2, 3, 4, 5, 6, 2, 3, 4, 1, 5, 6};
const int kOdds[] = {2, 3, 4, 5, 10, 20};

void installRouletteWorld(bool anchor)
{
    QJsonArray payout, cards;
    for (int id : kSegments)
        payout.append(QJsonObject{{"id", id}});
    for (int multi : kOdds)
        cards.append(QJsonObject{{"multi", multi}});
    GameScreenshots::installWorld(QJsonArray{QJsonObject{{"id", 1002}, {"name", QStringLiteral("转盘")},
                                                         {"bet_option", QStringLiteral("10,100,1000,5000")},
                                                         {"payout_config", payout}, {"card_list", cards}}},
                                  anchor);
}

kit::View* makeRoom(kit::Window& window)
{
    auto* room = new kit::View(QRectF(QPointF(0, 0), window.screenSize()));
    room->setBackgroundColor(QColor(34, 28, 60));
    window.setRootView(room);
    return room;
}

} // namespace RouletteScreenshotsDetail

void RouletteScreenshots::registerScreens()
{
    ScreenshotMode::addScreens(screenNames(), [](const QString& name, kit::Window& window) { build(name, window); },
                               &RouletteScreenshots::tearDown);
}

QStringList RouletteScreenshots::screenNames()
{
    return {QStringLiteral("game-1002-anchor"), QStringLiteral("game-1002-viewer"), QStringLiteral("game-1002-spin"),
            QStringLiteral("game-1002-win"),    QStringLiteral("game-1002-bigwin"), QStringLiteral("game-1002-history"),
            QStringLiteral("game-1002-waiting"), QStringLiteral("game-1002-waiting-anchor")};
}

bool RouletteScreenshots::build(const QString& name, kit::Window& window)
{
    using namespace RouletteScreenshotsDetail;
    if (!screenNames().contains(name))
        return false;
    const bool anchor = name != QLatin1String("game-1002-viewer") && name != QLatin1String("game-1002-win")
                        && name != QLatin1String("game-1002-history") && name != QLatin1String("game-1002-waiting");
    installRouletteWorld(anchor);
    kit::View* room = makeRoom(window);

    g_manager = GameManager::create<RouletteGameManager>(RouletteGameManager::kGameId, qint64(10002), anchor, room);
    RouletteGameView* view = g_manager->rouletteGameView();
    view->setFrame(QRectF(0, room->height() - view->height(), room->width(), view->height()));
    room->addSubview(view);
    RouletteControl* control = g_manager->rouletteControl();
    if (name.startsWith(QLatin1String("game-1002-waiting"))) {
        // No round running: the anchor's start button, the viewer waiting for the anchor.
        control->handlePlayGame({{"status", 0}});
        return true;
    }
    control->handleStartGame(RouletteGameManager::kGameId);

    if (name == QLatin1String("game-1002-win") || name == QLatin1String("game-1002-bigwin")) {
        // The round settled: the viewer staked on the winning card, the anchor sees the round's winners.
        control->handleStartBet(QVariantMap{{"left_time", 16}});
        if (!anchor)
            view->resumeBetInfo({QStringLiteral("2#100"), QStringLiteral("5#1000")});
        control->handleEndBet(QVariantMap{{"result", QVariantList{4}}, {"left_time", 12}});
        control->handleFlop(QVariantMap{{"card_position", 4}, {"card_degree", 4}});
        kit::Clock::shared().advance(10000);
        QVariantList winners;
        const char* names[] = {"夜空中最亮的星", "小明", "Lucky_88"};
        const qint64 chips[] = {125000, 10000, 2400};
        for (int i = 0; i < 3; ++i)
            winners.append(QVariantMap{{"user_id", 100 + i}, {"user_name", QString::fromUtf8(names[i])},
                                       {"user_icon", GameScreenshots::standInAvatar(i)}, {"user_chips", chips[i]}});
        control->handleResult(QVariantMap{{"win_chips", 10000}, {"win_count", 1}, {"gift_ids", QVariantList{1, 3, 5}},
                                          {"leaderboard_list", winners}});
        return true;
    }
    if (name == QLatin1String("game-1002-history")) {
        // The history pop-up over a round's betting phase: the last rounds' vegetables in rows of three.
        control->handleStartBet(QVariantMap{{"left_time", 16}});
        control->handleHistory(QVariantList{5, 2, 1, 6, 3, 3, 4, 1, 2, 6, 5, 1, 2, 4});
        return true;
    }
    if (name == QLatin1String("game-1002-spin")) {
        control->handleEndBet(QVariantMap{{"result", QVariantList{4}}, {"left_time", 12}});
        control->handleFlop(QVariantMap{{"card_position", 0}, {"card_degree", 4}});
        return true;
    }
    control->handleStartBet(QVariantMap{{"left_time", 16}});
    RouletteCardGroupView* cards = view->cardGroupView();
    if (anchor) {
        cards->betIndex(2, 2400);
        cards->betIndex(5, 125000);
        cards->betIndex(6, 300);
    } else {
        for (CoinButton* chip : view->gameBetBar()->buttons())
            if (chip->count() == 100)
                chip->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
        view->resumeBetInfo({QStringLiteral("2#100"), QStringLiteral("5#1000")});
    }
    return true;
}

void RouletteScreenshots::tearDown()
{
    using namespace RouletteScreenshotsDetail;
    if (g_manager) {
        g_manager->cleanup();
        delete g_manager.data();
    }
    GameScreenshots::tearDown();
}
