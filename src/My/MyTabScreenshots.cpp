/*
 * Renders the my tab's screens for the screenshot mode from fixed records instead of server data.
 * build swaps in a made-up login session, using the anchor's for "fans", "live-records" and
 * "my-anchor" and the viewer's otherwise. It then creates the named screen in the window and fills
 * its scene model or table with ScreenshotRecords data and local lists. tearDown puts back the
 * session saved by installSession. That saved session and the g_installed flag are shared between
 * the two calls, and registerScreens hands both to ScreenshotMode only once.
 */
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

// A QPointer, so it becomes null if the earlier session is destroyed meanwhile; tearDown then
// installs null.
QPointer<LoginModel> g_previousSession;
// True from installSession until tearDown. While false, tearDown does nothing, e.g. after build
// rejected an unknown name.
bool g_installed = false;

void installSession(bool anchor)
{
    DataCenter* data = DataCenter::sharedInstance();
    g_previousSession = data->loginModel();
    // Detached from its parent before the replacement is installed, so the saved session no longer
    // depends on its former parent's lifetime.
    if (g_previousSession)
        g_previousSession->setParent(nullptr);
    g_installed = true;
    // The user record comes from ScreenshotRecords: anchorInfo for anchor screens, viewerInfo
    // otherwise.
    const QJsonObject user = anchor ? ScreenshotRecords::anchorInfo() : ScreenshotRecords::viewerInfo();
    // Shaped like a login reply: id is copied from the user's member_id, the token is fixed,
    // res_url is the screenshot resource URL, and user_info is the whole user object. No parent is
    // given here.
    auto* session = kit::ModelMapping::create<LoginModel>(QJsonObject{{"id", user.value("member_id")},
                                                                      {"token", "screenshot"},
                                                                      {"res_url", ScreenshotMode::resourceUrl()},
                                                                      {"user_info", user}});
    data->setLoginModel(session);
}

// A tab's first screen (the screens a user reaches from one are pushed, ScreenshotMode::showPushed).
kit::NavigationController* showInNavigation(kit::Window& window, kit::ViewController* screen)
{
    // screen becomes the root of a new navigation controller, which becomes the window's root.
    auto* nav = new kit::NavigationController(screen);
    window.setRootViewController(nav);
    // view() is called on the controller and then the screen, so both views exist before the
    // builder sets data on the screen.
    nav->view();
    screen->view();
    return nav;
}

// A row of a ranking: one of the screens' people (or the viewer) with the amount he is ranked by.
QJsonObject rankRow(const ScreenshotRecords::Person& who, qint64 amount, int keys)
{
    // member_id and member_level are turned into numbers, day_ranking carries the amount, and
    // luckykey stays a string.
    return QJsonObject{{"member_id", who.id.toLongLong()}, {"member_nick", who.name}, {"member_avstar", who.avatar},
                       {"member_level", who.level.toInt()}, {"day_ranking", amount},
                       {"luckykey", QString::number(keys)}};
}

// The day's game ranking: the viewer is seventh of nine, his own row saying the same as his line above the
// list. The gift ranking does not list him.
void buildRankings(kit::Window& window)
{
    auto* scene = new RankScene;
    showInNavigation(window, scene);
    // The header's rank is a fixed constant. viewerAmount is read from the viewer's own row so the
    // header and the list agree.
    constexpr int kViewerRank = ScreenshotRecords::kViewerDayRank;
    const QList<ScreenshotRecords::Person> people = ScreenshotRecords::people();
    QJsonArray games, gifts;
    qint64 viewerAmount = 0;
    for (const ScreenshotRecords::Ranked& row : ScreenshotRecords::dayGameRanking()) {
        games.append(rankRow(row.person, row.amount, row.luckyKeys));
        // If the viewer's id is not in dayGameRanking, viewerAmount stays 0.
        if (row.person.id == ScreenshotRecords::kViewerId)
            viewerAmount = row.amount;
    }
    // The first four people get 88000/(i+1) with integer division (88000, 44000, 29333, 22000) and
    // keys 30 down to 27. people.value(i) yields a default Person if the list is shorter.
    for (int i = 0; i < 4; ++i)
        gifts.append(rankRow(people.value(i), 88000 / (i + 1), 30 - i));
    // A gift_ranking of -1 with amount 0 keeps the viewer out of the gift ranking.
    const QJsonObject value{{"game_ranking", kViewerRank}, {"game_amount", viewerAmount},
                            {"gift_ranking", -1}, {"gift_amount", 0}, {"game_list", games}, {"gift_list", gifts}};
    // Assigned straight into the scene model, parented to it, after showInNavigation has loaded
    // the view.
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
    // Each item's id names both pictures, e.g. id 2 gives "prize/2.png" as icon and ios_html. The
    // models are parented to the scene.
    for (const auto& item : items)
        prizes.append(kit::ModelMapping::create<PrizeModel>(
            QJsonObject{{"id", item.id}, {"name", item.name}, {"icon", QStringLiteral("prize/%1.png").arg(item.id)},
                        {"ios_html", QStringLiteral("prize/%1.png").arg(item.id)}, {"price", item.price},
                        {"count", item.count}},
            scene));
    scene->sceneModel()->prizeList = prizes;
    // The exchange tips are two fixed nickname and prize pairs, also parented to the scene.
    scene->sceneModel()->exchangeTipList = kit::ModelMapping::createList<ExchangeTip>(
        QJsonArray{QJsonObject{{"nickname", "小鹿乱撞"}, {"prize_name", "蓝牙耳机"}},
                   QJsonObject{{"nickname", "一只猫"}, {"prize_name", "手机充值卡"}}},
        scene);
}

void buildMyPrizes(kit::Window& window)
{
    auto* scene = new MyPrizeViewController;
    // This screen is pushed, not a tab root; its records are filled after it is shown.
    ScreenshotMode::showPushed(window, scene);
    // Times are offsets back from the records' fixed now: one hour, three days and twenty days.
    // Higher recordIds are the newer records.
    const qint64 now = ScreenshotMode::kRecordsNowSecs;
    scene->sceneModel()->recordList = kit::ModelMapping::createList<PrizeRecord>(
        QJsonArray{QJsonObject{{"recordId", 3}, {"name", "蓝牙耳机"}, {"icon", "prize/2.png"}, {"time", now - 3600}},
                   QJsonObject{{"recordId", 2}, {"name", "手机充值卡"}, {"icon", "prize/1.png"}, {"time", now - 86400 * 3}},
                   QJsonObject{{"recordId", 1}, {"name", "签名照"}, {"icon", "prize/4.png"}, {"time", now - 86400 * 20}}},
        scene);
}

// The people the viewer follows: the demo anchor the lobby marks as followed, and people of the world.
QList<ScreenshotRecords::Person> follows()
{
    QList<ScreenshotRecords::Person> list;
    // From the demo anchors only the one with kFollowedAnchorId is taken, with an avatar path
    // built from its id and level "8".
    for (const ScreenshotRecords::DemoAnchor& a : ScreenshotRecords::demoAnchors())
        if (a.id == ScreenshotRecords::kFollowedAnchorId)
            list.append({a.id, a.name, QStringLiteral("avatar/%1.png").arg(a.id), QStringLiteral("8")});
    for (const char* name : {"小鹿乱撞", "夜空中最亮的星", "一只猫", "风一样的男子", "Momo"})
        list.append(ScreenshotRecords::person(QString::fromUtf8(name)));
    // Capped at the viewer's follow count. The followed anchor is appended first, so it survives
    // the cut.
    return list.mid(0, ScreenshotRecords::kViewerFollows);
}

// The anchor's fans, more than a first page of them (he has thousands): the people of his room and others.
QList<ScreenshotRecords::Person> fans()
{
    QList<ScreenshotRecords::Person> list = ScreenshotRecords::people();
    const char* const more[] = {"橙子", "星星点灯", "晚风", "小太阳", "追光者", "奶茶控", "阿飞", "木子", "夏天"};
    // The avatar is faces[(n*5)%11]: n=0 gives 0, n=1 gives faces[5]=6, n=2 gives faces[10]=11,
    // n=3 gives faces[4]=5. Ids run 20100 to 20108 and levels cycle 1 to 5.
    const int faces[] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    int n = 0;
    for (const char* name : more) {
        list.append({QString::number(20100 + n), QString::fromUtf8(name),
                     QStringLiteral("avatar/pool-%1.png").arg(faces[(n * 5) % 11]), QString::number(1 + n % 5)});
        ++n;
    }
    return list;
}

void buildList(kit::Window& window, int function, int liveRecordType, const QString& title, bool anchorsFans)
{
    auto* scene = new PublicListViewController;
    // functionType, liveRecordType and the title are set before showPushed, so the screen is shown
    // already configured.
    scene->functionType = function;
    scene->liveRecordType = liveRecordType;
    scene->setTitle(title);
    ScreenshotMode::showPushed(window, scene);
    PublicTableView* table = scene->tableView();
    QVariantList rows;
    if (function == PublicTableView::LiveRecords) {
        // Ids count down from 400, one per live, with at most one page of lives taken.
        int id = 400;
        for (const ScreenshotRecords::Live& live : ScreenshotRecords::anchorLives().mid(0, PublicTableView::kPageSize))
            rows.append(QVariant::fromValue<QObject*>(kit::ModelMapping::create<LiveRecordModel>(
                QJsonObject{{"id", QString::number(id--)}, {"time", QString::number(live.seconds)},
                            {"start_time", QString::number(live.start)},
                            {"end_time", QString::number(live.start + live.seconds)}},
                table)));
    } else {
        // Fans are cut to one page. Follows are capped only by kViewerFollows, so a follow list
        // longer than a page would also count as a full page below.
        for (const ScreenshotRecords::Person& who : anchorsFans ? fans().mid(0, PublicTableView::kPageSize) : follows())
            rows.append(QVariant::fromValue<QObject*>(kit::ModelMapping::create<FollowAndFansModel>(
                QJsonObject{{"id", who.id}, {"member_id", who.id}, {"member_nick", who.name},
                            {"member_level", who.level}, {"member_avstar", who.avatar}},
                table)));
    }
    // As after a first page: a full page offers the next one, a shorter one is the whole list.
    table->setData(rows);
    if (rows.size() == PublicTableView::kPageSize)
        table->addPullToRefreshWith(false, true);
    else
        table->hidePullToRefreshWith(false, true);
    // Ends any header refresh left in progress before the rows are reloaded.
    PullRefreshHelper::stop_header_refresh(table);
    table->reloadData();
}

void buildImageViewer(kit::Window& window)
{
    auto* viewer = new GSCropViewController;
    // The viewer is the window's root without a navigation controller, showing the cached image
    // named "guide-2".
    viewer->cropImage = kit::ImageCache::imageNamed(QStringLiteral("guide-2"));
    window.setRootViewController(viewer);
}

} // namespace MyTabScreenshotsDetail

void MyTabScreenshots::registerScreens()
{
    // A function-local flag, so the screens are added to ScreenshotMode only once per process.
    static bool added = false;
    if (added)
        return;
    added = true;
    // The lambda drops build's bool result; tearDown is handed over as a plain function pointer.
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
    // Unknown names return before any session is swapped, so g_installed stays false and tearDown
    // remains a no-op.
    if (!screenNames().contains(name))
        return false;
    // These three screens show the anchor's own data; every other screen uses the viewer's
    // session.
    const bool anchor = name == QLatin1String("fans") || name == QLatin1String("live-records")
        || name == QLatin1String("my-anchor");
    // The session is installed before the screen is created, so a screen reading the session while
    // it loads sees the made-up user.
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
        buildList(window, PublicTableView::Follows, 1, QStringLiteral("关注"), false);
    else if (name == QLatin1String("fans"))
        buildList(window, PublicTableView::Follows, 1, QStringLiteral("粉丝"), true);
    else if (name == QLatin1String("live-records"))
        buildList(window, PublicTableView::LiveRecords, 2, QStringLiteral("总直播"), false);
    else if (anchor)
        showInNavigation(window, new MYViewController);  // the anchor's third tab
    else
        ScreenshotMode::showPushed(window, new MYViewController);  // a viewer's lobby header pushes it
    return true;
}

void MyTabScreenshots::tearDown()
{
    using namespace MyTabScreenshotsDetail;
    // Nothing to restore unless installSession ran since the last tearDown.
    if (!g_installed)
        return;
    g_installed = false;
    // Restores the pointer saved by installSession, which is null if there was no session or it
    // has been destroyed.
    DataCenter::sharedInstance()->setLoginModel(g_previousSession);
}
