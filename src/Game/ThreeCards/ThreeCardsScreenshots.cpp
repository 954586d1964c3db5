#include "Game/ThreeCards/ThreeCardsScreenshots.h"

#include "App/DataCenter.h"
#include "App/Model/ConfigModel.h"
#include "App/ScreenshotMode.h"
#include "Game/ThreeCards/ThreeCardsGameControl.h"
#include "Game/ThreeCards/ThreeCardsGameManager.h"
#include "Game/ThreeCards/ThreeCardsGameView.h"
#include "Game/Framework/GameBetBar.h"
#include "Login/Model/BasicInfo.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "kit/ModelMapping.h"
#include "kit/Window.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

namespace ThreeCardsScreenshotsDetail {

QPointer<LoginModel> g_previousSession;
QPointer<ConfigModel> g_previousConfig;
QPointer<ThreeCardsGameManager> g_manager;
bool g_installed = false;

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
    const QJsonObject config{
        {"game_config", QJsonArray{QJsonObject{{"id", ThreeCardsGameManager::kGameId}, {"name", QStringLiteral("三张牌")},
                                               {"bet_option", QStringLiteral("10,100,1000,5000")}, {"max_bet", 50000}}}},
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

} // namespace ThreeCardsScreenshotsDetail

void ThreeCardsScreenshots::registerScreens()
{
    ScreenshotMode::addScreens(screenNames(), [](const QString& name, kit::Window& window) { build(name, window); },
                               &ThreeCardsScreenshots::tearDown);
}

QStringList ThreeCardsScreenshots::screenNames()
{
    return {QStringLiteral("game-1005-anchor"), QStringLiteral("game-1005-viewer"), QStringLiteral("game-1005-vs")};
}

bool ThreeCardsScreenshots::build(const QString& name, kit::Window& window)
{
    using namespace ThreeCardsScreenshotsDetail;
    if (!screenNames().contains(name))
        return false;
    const bool anchor = name == QLatin1String("game-1005-anchor");
    installWorld(anchor);
    auto* room = new kit::View(QRectF(QPointF(0, 0), window.screenSize()));
    room->setBackgroundColor(QColor(34, 28, 60));
    window.setRootView(room);

    g_manager = GameManager::create<ThreeCardsGameManager>(ThreeCardsGameManager::kGameId, qint64(10002), anchor, room);
    ThreeCardsGameView* view = g_manager->bGameView();
    view->setFrame(QRectF(0, room->height() - view->height(), room->width(), view->height()));
    room->addSubview(view);
    ThreeCardsGameControl* control = g_manager->bGameControl();
    const QVariantList banker{3, 22, 41};
    const QVariantList player{12, 13, 50};
    const QVariantList bets{QVariantMap{{"user_id", 10086}, {"user_bets", QStringLiteral("1#1000")}},
                            QVariantMap{{"user_id", 10087}, {"user_bets", QStringLiteral("1#5000")}}};
    if (name == QLatin1String("game-1005-vs")) {
        control->handlePlayGame({{"status", 2}, {"bet_index", 2}, {"left_time", 9}, {"banker_cards", banker},
                                 {"player_cards", player}, {"result", QVariantList{0, 2}}, {"bet_info", bets}});
        control->handleEndBet(QVariantMap{{"bet_index", 2}, {"result", QVariantList{4, 2, 0}}});
        return true;
    }
    if (anchor) {
        control->handlePlayGame({{"status", 2}, {"bet_index", 1}, {"left_time", 21}, {"banker_cards", banker},
                                 {"player_cards", player}, {"bet_info", bets}});
        return true;
    }
    view->gameBetBar()->setSelectedBtn(view->gameBetBar()->buttons().value(1));
    control->handlePlayGame({{"status", 2}, {"bet_index", 2}, {"left_time", 14}, {"banker_cards", banker},
                             {"player_cards", player}, {"result", QVariantList{0, 2}}, {"bet_info", bets}});
    return true;
}

void ThreeCardsScreenshots::tearDown()
{
    using namespace ThreeCardsScreenshotsDetail;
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
