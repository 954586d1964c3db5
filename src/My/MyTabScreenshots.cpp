#include "My/MyTabScreenshots.h"

#include "App/DataCenter.h"
#include "App/ScreenshotMode.h"
#include "App/ScreenshotRecords.h"
#include "App/Table/PullRefreshHelper.h"
#include "Http/PrizeSceneModel.h"
#include "Http/RankSceneModel.h"
#include "Login/Model/BasicInfo.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "My/ImageViewer/GSCropViewController.h"
#include "My/MyHome/MYViewController.h"
#include "My/Prize/MyPrizeViewController.h"
#include "My/Prize/PrizeViewController.h"
#include "My/PublicList/PublicListViewController.h"
#include "My/PublicList/PublicTableView.h"
#include "My/Rank/RankScene.h"
#include "My/Setting/AboutUsViewController.h"
#include "My/Setting/FeedbackViewController.h"
#include "My/Setting/SettingViewController.h"

#include "kit/ImageCache.h"
#include "kit/ModelMapping.h"
#include "kit/NavigationController.h"
#include "kit/Window.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

namespace MyTabScreenshotsDetail {

QPointer<LoginModel> g_previousSession;
bool g_installed = false;

const char* const kNames[] = {"小鹿乱撞", "夜空中最亮的星", "阿杰", "糖糖", "大伟哥", "琳琳", "一只猫", "风一样的男子",
                              "Momo", "橙子"};

void installSession(bool anchor)
{
    DataCenter* data = DataCenter::sharedInstance();
    g_previousSession = data->loginModel();
    if (g_previousSession)
        g_previousSession->setParent(nullptr);
    g_installed = true;
    const QJsonObject viewer{
        {"member_id", ScreenshotRecords::kViewerId},
        {"member_type", "0"},
        {"member_gold", QString::number(ScreenshotRecords::kViewerBalance)},
        {"member_lucky_key", "300"},
        {"member_level", ScreenshotRecords::kViewerLevel},
        {"member_mobile", "13900000000"},
        {"bind_mobilephone", "1"},
        {"fans_number", "128"},
        {"follower_number", "12"},
        {"unread", "3"},
        {"basic_info", QJsonObject{{"nickname", ScreenshotRecords::kViewerName}, {"avstar", ScreenshotRecords::kViewerAvatar}}},
    };
    const QJsonObject user = anchor ? ScreenshotRecords::anchorInfo() : viewer;
    auto* session = kit::ModelMapping::create<LoginModel>(QJsonObject{{"id", user.value("member_id")},
                                                                      {"token", "screenshot"},
                                                                      {"res_url", ScreenshotMode::resourceUrl()},
                                                                      {"user_info", user}});
    data->setLoginModel(session);
}

// A tab's first screen (the screens a user reaches from one are pushed, ScreenshotMode::showPushed).
kit::NavigationController* showInNavigation(kit::Window& window, kit::ViewController* screen)
{
    auto* nav = new kit::NavigationController(screen);
    window.setRootViewController(nav);
    nav->view();
    screen->view();
    return nav;
}

// One of the resource host's stand-in avatars.
QString avatar(int i)
{
    return QStringLiteral("avatar/pool-%1.png").arg(i % 12);
}

QJsonArray rankRows(int count, qint64 top)
{
    QJsonArray rows;
    for (int i = 0; i < count; ++i)
        rows.append(QJsonObject{{"member_id", 10100 + i}, {"member_nick", kNames[i % 10]}, {"member_avstar", avatar(i)},
                                {"member_level", 3 + i % 6}, {"day_ranking", top / (i + 1)},
                                {"luckykey", QString::number(i % 3 == 2 ? 0 : 30 - i)}});
    return rows;
}

void buildRankings(kit::Window& window)
{
    auto* scene = new RankScene;
    showInNavigation(window, scene);
    const QJsonObject value{{"game_ranking", 7}, {"game_amount", 12345}, {"gift_ranking", -1}, {"gift_amount", 0},
                            {"game_list", rankRows(9, 2560000)}, {"gift_list", rankRows(4, 88000)}};
    scene->sceneModel()->rankModel = kit::ModelMapping::create<RankModel>(value, scene->sceneModel());
}

void buildPrizes(kit::Window& window)
{
    auto* scene = new PrizeViewController;
    showInNavigation(window, scene);
    QList<PrizeModel*> prizes;
    // The world's prizes with their pictures; one sold out.
    const struct { int id; const char* name; int price; int count; } items[] = {
        {1, "手机充值卡", 50, 20}, {2, "蓝牙耳机", 200, 5}, {3, "平板电脑", 1000, 0}, {4, "签名照", 30, 8}};
    for (const auto& item : items)
        prizes.append(kit::ModelMapping::create<PrizeModel>(
            QJsonObject{{"id", item.id}, {"name", item.name}, {"icon", QStringLiteral("prize/%1.png").arg(item.id)},
                        {"ios_html", QStringLiteral("prize/%1.png").arg(item.id)}, {"price", item.price},
                        {"count", item.count}},
            scene));
    scene->sceneModel()->prizeList = prizes;
    scene->sceneModel()->exchangeTipList = kit::ModelMapping::createList<ExchangeTip>(
        QJsonArray{QJsonObject{{"nickname", "小鹿乱撞"}, {"prize_name", "蓝牙耳机"}},
                   QJsonObject{{"nickname", "阿杰"}, {"prize_name", "手机充值卡"}}},
        scene);
}

void buildMyPrizes(kit::Window& window)
{
    auto* scene = new MyPrizeViewController;
    ScreenshotMode::showPushed(window, scene);
    const qint64 now = ScreenshotMode::kRecordsNowSecs;
    scene->sceneModel()->recordList = kit::ModelMapping::createList<PrizeRecord>(
        QJsonArray{QJsonObject{{"recordId", 3}, {"name", "蓝牙耳机"}, {"icon", "prize/2.png"}, {"time", now - 3600}},
                   QJsonObject{{"recordId", 2}, {"name", "手机充值卡"}, {"icon", "prize/1.png"}, {"time", now - 86400 * 3}},
                   QJsonObject{{"recordId", 1}, {"name", "签名照"}, {"icon", "prize/4.png"}, {"time", now - 86400 * 20}}},
        scene);
}

void buildList(kit::Window& window, int function, int liveRecordType, const QString& title)
{
    auto* scene = new PublicListViewController;
    scene->functionType = function;
    scene->liveRecordType = liveRecordType;
    scene->setTitle(title);
    ScreenshotMode::showPushed(window, scene);
    PublicTableView* table = scene->tableView();
    QVariantList rows;
    const qint64 now = ScreenshotMode::kRecordsNowSecs;
    for (int i = 0; i < 6; ++i) {
        QObject* record = nullptr;
        if (function == PublicTableView::LiveRecords)
            record = kit::ModelMapping::create<LiveRecordModel>(
                QJsonObject{{"id", QString::number(20 - i)}, {"time", QString::number(5400 - i * 600)},
                            {"start_time", QString::number(now - (i + 1) * 86400)},
                            {"end_time", QString::number(now - (i + 1) * 86400 + 5400 - i * 600)}},
                table);
        else
            record = kit::ModelMapping::create<FollowAndFansModel>(
                QJsonObject{{"id", QString::number(10100 + i)}, {"member_id", QString::number(10100 + i)},
                            {"member_nick", kNames[i]}, {"member_level", QString::number(3 + i)}, {"member_avstar", avatar(i)}},
                table);
        rows.append(QVariant::fromValue(record));
    }
    // As after a first page of six: no footer, the pull header at rest.
    table->setData(rows);
    table->hidePullToRefreshWith(false, true);
    PullRefreshHelper::stop_header_refresh(table);
    table->reloadData();
}

void buildImageViewer(kit::Window& window)
{
    auto* viewer = new GSCropViewController;
    viewer->cropImage = kit::ImageCache::imageNamed(QStringLiteral("guide-2"));
    window.setRootViewController(viewer);
}

} // namespace MyTabScreenshotsDetail

void MyTabScreenshots::registerScreens()
{
    static bool added = false;
    if (added)
        return;
    added = true;
    ScreenshotMode::addScreens(screenNames(), [](const QString& name, kit::Window& window) { build(name, window); },
                               &MyTabScreenshots::tearDown);
}

QStringList MyTabScreenshots::screenNames()
{
    return {QStringLiteral("rankings"), QStringLiteral("prizes"),       QStringLiteral("my-prizes"),
            QStringLiteral("settings"), QStringLiteral("feedback"),     QStringLiteral("about"),
            QStringLiteral("image-viewer"), QStringLiteral("follows"),  QStringLiteral("fans"),
            QStringLiteral("live-records"), QStringLiteral("my-viewer"), QStringLiteral("my-anchor")};
}

bool MyTabScreenshots::build(const QString& name, kit::Window& window)
{
    using namespace MyTabScreenshotsDetail;
    if (!screenNames().contains(name))
        return false;
    const bool anchor = name == QLatin1String("fans") || name == QLatin1String("live-records")
        || name == QLatin1String("my-anchor");
    installSession(anchor);
    if (name == QLatin1String("rankings"))
        buildRankings(window);
    else if (name == QLatin1String("prizes"))
        buildPrizes(window);
    else if (name == QLatin1String("my-prizes"))
        buildMyPrizes(window);
    else if (name == QLatin1String("settings"))
        ScreenshotMode::showPushed(window, new SettingViewController);
    else if (name == QLatin1String("feedback"))
        ScreenshotMode::showPushed(window, new FeedbackViewController);
    else if (name == QLatin1String("about"))
        ScreenshotMode::showPushed(window, new AboutUsViewController);
    else if (name == QLatin1String("image-viewer"))
        buildImageViewer(window);
    else if (name == QLatin1String("follows"))
        buildList(window, PublicTableView::Follows, 1, QStringLiteral("关注"));
    else if (name == QLatin1String("fans"))
        buildList(window, PublicTableView::Follows, 1, QStringLiteral("粉丝"));
    else if (name == QLatin1String("live-records"))
        buildList(window, PublicTableView::LiveRecords, 2, QStringLiteral("总直播"));
    else if (anchor)
        showInNavigation(window, new MYViewController);  // the anchor's third tab
    else
        ScreenshotMode::showPushed(window, new MYViewController);  // a viewer's lobby header pushes it
    return true;
}

void MyTabScreenshots::tearDown()
{
    using namespace MyTabScreenshotsDetail;
    if (!g_installed)
        return;
    g_installed = false;
    DataCenter::sharedInstance()->setLoginModel(g_previousSession);
}
