#include "Game/Roulette/RouletteScreenshots.h"

#include "App/DataCenter.h"
#include "App/ScreenshotMode.h"
#include "App/Model/ConfigModel.h"
#include "Game/Framework/CoinButton.h"
#include "Game/Framework/GameBetBar.h"
#include "Game/Roulette/RouletteCardGroupView.h"
#include "Game/Roulette/RouletteControl.h"
#include "Game/Roulette/RouletteGameManager.h"
#include "Game/Roulette/RouletteGameView.h"
#include "Game/Roulette/RouletteView.h"
#include "Login/Model/BasicInfo.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "kit/ModelMapping.h"
#include "kit/Window.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

namespace RouletteScreenshotsDetail {

QPointer<LoginModel> g_previousSession;
QPointer<ConfigModel> g_previousConfig;
QPointer<RouletteGameManager> g_manager;
bool g_installed = false;

// The wheel of the demo configuration: ids in wheel order, and the odds of cards 1 to 6.
const int kSegments[] = {1, 2, 3, 4, 5, 6, 2, 3, 4, 1, 5, 6};
const int kOdds[] = {2, 3, 4, 5, 10, 20};

void installWorld(bool anchor)
{
    DataCenter* data = DataCenter::sharedInstance();
    g_previousSession = data->loginModel();
    g_previousConfig = data->configModel();
    if (g_previousSession)
        g_previousSession->setParent(nullptr);
    if (g_previousConfig)
        g_previousConfig->setParent(nullptr);
    g_installed = true;

    QJsonArray payout, cards;
    for (int id : kSegments)
        payout.append(QJsonObject{{"id", id}});
    for (int multi : kOdds)
        cards.append(QJsonObject{{"multi", multi}});
    const QJsonObject config{
        {"game_config", QJsonArray{QJsonObject{{"id", 1002}, {"name", QStringLiteral("转盘")},
                                               {"bet_option", QStringLiteral("10,100,1000,5000")},
                                               {"payout_config", payout}, {"card_list", cards}}}},
        {"common_config", QJsonObject{{"auto_play_game", 1}}}};
    data->setConfigModel(kit::ModelMapping::create<ConfigModel>(config));

    auto* session = new LoginModel();
    session->ID = anchor ? QStringLiteral("10002") : QStringLiteral("10086");
    auto* user = new UserInfo();
    user->setMember_id(session->ID);
    user->setMember_type(anchor ? QStringLiteral("1") : QStringLiteral("0"));
    user->setMember_gold(QStringLiteral("86520"));
    user->setBasic_info(new BasicInfo());
    session->setUserInfo(user);
    data->setLoginModel(session);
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
    return {QStringLiteral("game-1002-anchor"), QStringLiteral("game-1002-viewer"), QStringLiteral("game-1002-spin")};
}

bool RouletteScreenshots::build(const QString& name, kit::Window& window)
{
    using namespace RouletteScreenshotsDetail;
    if (!screenNames().contains(name))
        return false;
    const bool anchor = name != QLatin1String("game-1002-viewer");
    installWorld(anchor);
    kit::View* room = makeRoom(window);

    g_manager = GameManager::create<RouletteGameManager>(RouletteGameManager::kGameId, qint64(10002), anchor, room);
    RouletteGameView* view = g_manager->rouletteGameView();
    view->setFrame(QRectF(0, room->height() - view->height(), room->width(), view->height()));
    room->addSubview(view);
    RouletteControl* control = g_manager->rouletteControl();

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
    if (!g_installed)
        return;
    g_installed = false;
    DataCenter* data = DataCenter::sharedInstance();
    data->setLoginModel(g_previousSession);
    data->setConfigModel(g_previousConfig);
}
