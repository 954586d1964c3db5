#include "Game/CardGames/CardGameScreenshotWorld.h"

#include "App/DataCenter.h"
#include "App/Model/ConfigModel.h"
#include "Login/Model/BasicInfo.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "kit/ModelMapping.h"
#include "kit/Window.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

namespace CardGameScreenshotWorldDetail {

QPointer<LoginModel> g_previousSession;
QPointer<ConfigModel> g_previousConfig;
bool g_installed = false;

} // namespace CardGameScreenshotWorldDetail

kit::View* CardGameScreenshotWorld::install(kit::Window& window, qint64 gameId, const QString& gameName, bool anchor)
{
    using namespace CardGameScreenshotWorldDetail;
    DataCenter* data = DataCenter::sharedInstance();
    if (!g_installed) {
        g_previousSession = data->loginModel();
        g_previousConfig = data->configModel();
        // Keep the previous records alive while ours stand in for them.
        if (g_previousSession)
            g_previousSession->setParent(nullptr);
        if (g_previousConfig)
            g_previousConfig->setParent(nullptr);
        g_installed = true;
    }
    const QJsonObject config{
        {"game_config", QJsonArray{QJsonObject{{"id", gameId}, {"name", gameName},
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

    auto* room = new kit::View(QRectF(QPointF(0, 0), window.screenSize()));
    room->setBackgroundColor(QColor(34, 28, 60));
    window.setRootView(room);
    return room;
}

void CardGameScreenshotWorld::restore()
{
    using namespace CardGameScreenshotWorldDetail;
    if (!g_installed)
        return;
    g_installed = false;
    DataCenter* data = DataCenter::sharedInstance();
    data->setLoginModel(g_previousSession);
    data->setConfigModel(g_previousConfig);
}
