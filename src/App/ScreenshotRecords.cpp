/*
 * Builds the fixed records the screenshot screens share from constants and ScreenshotMode's
 * moment, anew on each call, so every run yields the same values. person() and dayGameRanking()
 * draw on people(), giftPrice() and giftName() scan giftList(), and anchorInfo() sums
 * anchorLives(). keep() and restore() share the state below: keep() detaches the data centre's
 * session and configuration and remembers them, useResourceSession() calls it before installing
 * its own session, and restore() reinstalls the pair.
 */
#include "App/ScreenshotRecords.h"

#include "App/DataCenter.h"
#include "App/Model/ConfigModel.h"
#include "App/ScreenshotMode.h"
#include "Login/Model/LoginModel.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPointer>

namespace ScreenshotRecordsDetail {

// QPointer turns null if its object is destroyed meanwhile, so restore() then hands over null
// rather than a dangling pointer.
QPointer<LoginModel> g_session;
QPointer<ConfigModel> g_config;
// Set by keep() and cleared by restore(), so only the first restore() after a keep() touches the
// data centre.
bool g_kept = false;

} // namespace ScreenshotRecordsDetail

QJsonObject ScreenshotRecords::viewerInfo()
{
    // Every field is a string, numbers included (balance and follows go through QString::number),
    // with the name and picture nested in basic_info.
    return QJsonObject{
        {"member_id", kViewerId},
        {"member_type", "0"},
        {"member_level", kViewerLevel},
        {"member_gold", QString::number(kViewerBalance)},
        {"member_rmb", "1200"},
        {"member_lucky_key", "300"},
        {"member_birth", "1995-08-16"},
        {"member_city", QStringLiteral("广东-深圳")},
        {"member_sign", QStringLiteral("今天也要开开心心")},
        {"member_mobile", "13900000000"},
        {"bind_mobilephone", "1"},
        {"fans_number", "128"},
        {"follower_number", QString::number(kViewerFollows)},
        {"unread", "3"},
        {"basic_info", QJsonObject{{"nickname", kViewerName},
                                   {"avstar", kViewerAvatar},
                                   {"avstar_small", kViewerAvatar},
                                   {"gender", "2"}}}};
}

QList<ScreenshotRecords::Live> ScreenshotRecords::anchorLives()
{
    // 14 hours before the screens' moment (10:00) is 20:00 of the day before.
    constexpr qint64 kDay = 86400;
    const qint64 lastEvening = ScreenshotMode::kRecordsNowSecs - 14 * 3600;
    QList<Live> lives;
    // 1781258400 - 50400 = 1781208000; live i starts i days earlier and lasts 5400 - (i % 6) * 600
    // seconds, so lengths cycle 5400, 4800, 4200, 3600, 3000, 2400.
    for (int i = 0; i < 20; ++i)
        lives.append({lastEvening - i * kDay, 5400 - (i % 6) * 600});
    return lives;
}

QJsonObject ScreenshotRecords::anchorInfo()
{
    // This month's lives are the listed ones of the screens' month; all his lives are more than the list.
    const QDate today = ScreenshotMode::recordsDate();
    // Only lives whose UTC day has recordsDate()'s year and month count; if lives 0 to 10 fall in
    // that month, the sum is 23400 + 21000 = 44400 seconds.
    qint64 month = 0;
    for (const Live& live : anchorLives()) {
        const QDate day = QDateTime::fromSecsSinceEpoch(live.start, Qt::UTC).date();
        if (day.year() == today.year() && day.month() == today.month())
            month += live.seconds;
    }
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
        // His charm: every gift's coins he has been given, more than his account lists for today.
        {"member_lucky_key", "358620"},
        {"unread", "3"},
        {"live_month_time", QString::number(month)},
        {"live_total_time", "133230"},
        {"basic_info", QJsonObject{{"nickname", kAnchorName},
                                   {"avstar", kAnchorAvatar},
                                   {"avstar_small", kAnchorAvatar},
                                   {"gender", "2"}}}};
}

QList<ScreenshotRecords::Person> ScreenshotRecords::people()
{
    // The pictures avatar/pool-N of the resource host; pool-1 is the viewer's.
    const struct {
        const char* id;
        const char* name;
        int avatar;
        const char* level;
    } rows[] = {{"20001", "小明", 3, "3"},         {"20002", "阿花", 6, "6"},       {"20003", "大海", 9, "9"},
                {"20004", "夜空中最亮的星", 0, "7"}, {"20005", "幸运儿", 2, "4"},     {"20006", "Lucky_88", 4, "5"},
                {"20007", "一路向北", 5, "3"},     {"20008", "小鹿乱撞", 7, "4"},   {"20009", "一只猫", 8, "2"},
                {"20010", "风一样的男子", 10, "6"}, {"20011", "Momo", 11, "3"}};
    QList<Person> list;
    // The avatar number becomes the path avatar/pool-N.png, e.g. 3 gives avatar/pool-3.png.
    for (const auto& row : rows)
        list.append({QString::fromLatin1(row.id), QString::fromUtf8(row.name),
                     QStringLiteral("avatar/pool-%1.png").arg(row.avatar), QString::fromLatin1(row.level)});
    return list;
}

QList<ScreenshotRecords::Ranked> ScreenshotRecords::dayGameRanking()
{
    constexpr qint64 kTop = 2560000;
    const QList<Person> everyone = people();
    QList<Ranked> ranking;
    for (int i = 0, other = 3; i < 9; ++i) {
        // The viewer fills row kViewerDayRank; other advances only on the remaining eight rows, so
        // they take people 3 to 10 and the first three people never appear.
        const Person who = i + 1 == kViewerDayRank ? person(kViewerName) : everyone.value(other++);
        // Row i gets kTop / (i + 1) (2560000, 1280000, down to 365714 for the viewer) and 30 - i
        // keys, except rows i = 2, 5, 8, which get none; the viewer earns 24.
        ranking.append({who, kTop / (i + 1), i % 3 == 2 ? 0 : 30 - i});
    }
    return ranking;
}

ScreenshotRecords::Person ScreenshotRecords::person(const QString& name)
{
    // The viewer is not in people(), so his record comes from the constants; any other name is a
    // linear scan, and an unknown name yields empty strings.
    if (name == kViewerName)
        return {kViewerId, kViewerName, kViewerAvatar, kViewerLevel};
    for (const Person& p : people())
        if (p.name == name)
            return p;
    return {};
}

QList<ScreenshotRecords::Gift> ScreenshotRecords::anchorGifts()
{
    // 大海's rose after 阿花's three pairs of rings, a moment before the picture; the viewer's car earlier.
    return {{QStringLiteral("大海"), 2, 60},
            {QStringLiteral("阿花"), 6, 62},
            {QStringLiteral("阿花"), 6, 64},
            {QStringLiteral("阿花"), 6, 66},
            {kViewerName, 7, 2400}};
}

QList<ScreenshotRecords::DemoAnchor> ScreenshotRecords::demoAnchors()
{
    // Game ids 1001 to 1005 each appear twice; the ids skip 10006, which is kViewerId.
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
    // Rebuilds and scans giftList() on each call; an unknown id gives 0 here and an empty string
    // in giftName().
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
    // gift_double is 1 for the three cheapest gifts and 0 for the rest; the icon path is
    // gift/N.png by id.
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
    // Cleared before reinstalling, so a second restore() returns at once.
    g_kept = false;
    DataCenter* data = DataCenter::sharedInstance();
    data->setLoginModel(g_session);
    data->setConfigModel(g_config);
}

void ScreenshotRecords::useResourceSession()
{
    keep();
    // A fresh session with only res_url set, handed to the data centre; the kept one returns with
    // restore().
    auto* session = new LoginModel;
    session->res_url = ScreenshotMode::resourceUrl();
    DataCenter::sharedInstance()->setLoginModel(session);
}
