#include "App/ScreenshotRecords.h"

#include "App/DataCenter.h"
#include "App/Model/ConfigModel.h"
#include "App/ScreenshotMode.h"
#include "Login/Model/LoginModel.h"

#include <QJsonObject>
#include <QPointer>

namespace ScreenshotRecordsDetail {

QPointer<LoginModel> g_session;
QPointer<ConfigModel> g_config;
bool g_kept = false;

} // namespace ScreenshotRecordsDetail

QJsonArray ScreenshotRecords::giftList()
{
    const struct {
        int id;
        const char* name;
        int price;
        int combo;
    } gifts[] = {{1, "棒棒糖", 10, 1},   {2, "玫瑰", 50, 1},    {3, "玫瑰花束", 100, 1}, {4, "红包", 5000, 0},
                 {5, "钻戒", 10000, 0}, {6, "对戒", 20000, 0}, {7, "跑车", 30000, 0},   {8, "游轮", 50000, 0}};
    QJsonArray list;
    for (const auto& g : gifts)
        list.append(QJsonObject{{"gift_id", g.id}, {"gift_name", QString::fromUtf8(g.name)},
                                {"gift_icon", QStringLiteral("gift/%1.png").arg(g.id)}, {"real_points", g.price},
                                {"gift_double", g.combo}});
    return list;
}

void ScreenshotRecords::keep()
{
    using namespace ScreenshotRecordsDetail;
    DataCenter* data = DataCenter::sharedInstance();
    g_session = data->loginModel();
    g_config = data->configModel();
    // Replacing a record deletes the one the data centre owns: these stay alive until they come back.
    if (g_session)
        g_session->setParent(nullptr);
    if (g_config)
        g_config->setParent(nullptr);
    g_kept = true;
}

void ScreenshotRecords::restore()
{
    using namespace ScreenshotRecordsDetail;
    if (!g_kept)
        return;
    g_kept = false;
    DataCenter* data = DataCenter::sharedInstance();
    data->setLoginModel(g_session);
    data->setConfigModel(g_config);
}

void ScreenshotRecords::useResourceSession()
{
    keep();
    auto* session = new LoginModel;
    session->res_url = ScreenshotMode::resourceUrl();
    DataCenter::sharedInstance()->setLoginModel(session);
}
