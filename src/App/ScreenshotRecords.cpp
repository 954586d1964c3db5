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

QJsonObject ScreenshotRecords::anchorInfo()
{
    return QJsonObject{
        {"member_id", kAnchorId},
        {"member_type", "1"},
        {"member_level", kAnchorLevel},
        {"member_gold", QString::number(kAnchorBalance)},
        {"member_rmb", "1200"},
        {"member_birth", "1996-08-12"},
        {"member_city", QStringLiteral("上海")},
        {"member_sign", QStringLiteral("每晚八点，不见不散")},
        {"member_mobile", "13800000003"},
        {"bind_mobilephone", "1"},
        {"fans_number", "3286"},
        {"follower_number", "12"},
        {"member_lucky_key", "15820"},
        {"unread", "3"},
        {"live_month_time", "9000"},
        {"live_total_time", "133230"},
        {"basic_info", QJsonObject{{"nickname", kAnchorName},
                                   {"avstar", kAnchorAvatar},
                                   {"avstar_small", kAnchorAvatar},
                                   {"gender", "2"}}}};
}

QList<ScreenshotRecords::DemoAnchor> ScreenshotRecords::demoAnchors()
{
    const struct {
        const char* id;
        const char* name;
        qint64 gameId;
    } rows[] = {{"10001", "主播小美", 1001}, {"10002", "主播阿杰", 1002}, {"10003", "主播糖糖", 1003},
                {"10004", "主播大伟", 1004}, {"10005", "主播琳琳", 1005}, {"10007", "主播小雨", 1001},
                {"10008", "主播晨晨", 1002}, {"10009", "主播豆豆", 1003}, {"10010", "主播阿凯", 1004},
                {"10011", "主播思思", 1005}};
    QList<DemoAnchor> anchors;
    for (const auto& row : rows)
        anchors.append({QString::fromLatin1(row.id), QString::fromUtf8(row.name), row.gameId});
    return anchors;
}

qint64 ScreenshotRecords::giftPrice(int giftId)
{
    for (const QJsonValue& gift : giftList())
        if (gift.toObject().value("gift_id").toInt() == giftId)
            return gift.toObject().value("real_points").toInteger();
    return 0;
}

QString ScreenshotRecords::giftName(int giftId)
{
    for (const QJsonValue& gift : giftList())
        if (gift.toObject().value("gift_id").toInt() == giftId)
            return gift.toObject().value("gift_name").toString();
    return {};
}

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
