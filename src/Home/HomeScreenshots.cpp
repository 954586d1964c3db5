/*
 * Registers lobby screenshot screens that run on locally built records instead of server replies.
 * For each screen, useSession installs a configuration and login record in the data centre, after
 * keeping the centre's own records so they can be restored after the picture. showLobby then opens
 * the tab-bar scene and replaces the lobby's game list with rows built by gameList. Pictures that
 * the records name by relative path are loaded from the program's res folder and cached under the
 * resource URL plus that path, the address views form by joining res_url to it. Some screens then
 * open the sign-in view, an alert, or game 1001's anchor list filled the same way.
 */
#include "Home/HomeScreenshots.h"

#include "App/DataCenter.h"
#include "App/Model/ConfigModel.h"
#include "App/Model/GameListItem.h"
#include "App/ScreenshotMode.h"
#include "App/ScreenshotRecords.h"
#include "App/VQAlert.h"
#include "App/SceneMap.h"
#include "Home/GameListViewController.h"
#include "Home/HomeStoryboard.h"
#include "Home/HomeViewController.h"
#include "Http/HomeSceneModel.h"
#include "Http/LiveGameSceneModel.h"
#include "Login/Model/LoginModel.h"

#include "kit/ImageCache.h"
#include "kit/ModelMapping.h"
#include "kit/NavigationController.h"
#include "kit/TabBarController.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace HomeScreenshotsDetail {

// The resource host: the build's own copy of its pictures beside the program.
QString resUrl()
{
    return ScreenshotMode::resourceUrl();
}

// Read in step with kColours: index i gives game i its id and its colour text, and index 4 is the
// game listed as coming soon.
const int kGames[] = {1001, 1002, 1003, 1004, 1005};
const char* const kColours[] = {"#E84A5F", "rgb(42,157,143)", "#F4A261", "0x457B9D", "#8E66C6"};

// The live world's demo anchors live in a game (two in each).
QList<ScreenshotRecords::DemoAnchor> anchorsOf(qint64 gameId)
{
    QList<ScreenshotRecords::DemoAnchor> anchors;
    for (const ScreenshotRecords::DemoAnchor& a : ScreenshotRecords::demoAnchors())
        if (a.gameId == gameId)
            anchors.append(a);
    return anchors;
}

void preload(const QString& path)
{
    // The file is read from res/ beside the executable; a missing or unreadable file leaves the
    // cache untouched, so that picture is simply not preloaded.
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("res/") + path);
    const QImage image(file);
    if (!image.isNull())
        kit::ImageCache::shared().storeImage(QUrl(resUrl() + path), image);
}

// Builds one live row with status 1 in the server's JSON shape and preloads the anchor's avatar
// and cover; is_follow is true only for the followed demo anchor.
QJsonObject anchor(const ScreenshotRecords::DemoAnchor& a, int liveId, int viewers, qint64 startTime)
{
    preload(QStringLiteral("avatar/%1.png").arg(a.id));
    preload(QStringLiteral("cover/%1.jpg").arg(a.id));
    return QJsonObject{
        {"live_id", QString::number(liveId)}, {"live_game", a.gameId}, {"live_status", 1},
        {"live_cover", QStringLiteral("cover/%1.jpg").arg(a.id)}, {"live_start_time", QString::number(startTime)},
        {"live_view_count", viewers}, {"is_follow", a.id == ScreenshotRecords::kFollowedAnchorId},
        {"live_member_info", QJsonObject{{"member_id", a.id}, {"basic_info", QJsonObject{
            {"nickname", a.name},
            {"avstar_small", QStringLiteral("avatar/%1.png").arg(a.id)}}}}}};
}

// A session of that role with a daily sign-in waiting, and a configuration of the five games (the last
// coming soon) with two advertisements.
void useSession(bool host, bool signIn)
{
    QJsonArray games;
    for (int i = 0; i < 5; ++i) {
        preload(QStringLiteral("game/%1_big.png").arg(kGames[i]));
        preload(QStringLiteral("game/%1_word.png").arg(kGames[i]));
        games.append(QJsonObject{{"id", kGames[i]}, {"icon_big", QStringLiteral("game/%1_big.png").arg(kGames[i])},
                                 {"icon_word", QStringLiteral("game/%1_word.png").arg(kGames[i])},
                                 {"icon_rgb", QString::fromLatin1(kColours[i])}, {"min_version", i == 4 ? -1 : 0}});
    }
    preload(QStringLiteral("ads/1.jpg"));
    preload(ScreenshotRecords::kViewerAvatar);
    preload(ScreenshotRecords::kAnchorAvatar);
    // The second advertisement has an empty page, so a tap on it in the banner opens nothing.
    const QJsonObject config{{"game_config", games},
                             {"ads_list", QJsonArray{QJsonObject{{"image", "ads/1.jpg"}, {"html", "pages/guide.html"}},
                                                     QJsonObject{{"image", "ads/2.jpg"}, {"html", ""}}}}};
    // The screenshots' one viewer, or their one anchor.
    const QJsonObject viewer = ScreenshotRecords::viewerInfo();
    // host picks the anchor's id and record instead of the viewer's; signIn sets the login bonus
    // flag that the sign-in screen relies on.
    const QJsonObject login{
        {"id", host ? ScreenshotRecords::kAnchorId : ScreenshotRecords::kViewerId}, {"token", "screenshot"},
        {"res_url", resUrl()}, {"login_bonus", signIn ? 1 : 0},
        {"login_bonus_detail", "1-100-1-0,2-200-1-0,3-300-2-0,4-400-0-0,5-500-0-0,6-600-0-0,7-1000-0-1"},
        {"user_info", host ? ScreenshotRecords::anchorInfo() : viewer}};
    // The data centre's own records come back once the picture is taken.
    ScreenshotRecords::keep();
    DataCenter* data = DataCenter::sharedInstance();
    // keep() runs before these setters, while the data centre still holds its own records.
    data->setConfigModel(kit::ModelMapping::create<ConfigModel>(config));
    data->setLoginModel(kit::ModelMapping::create<LoginModel>(login));
    // The agreement was read, and every game was entered before.
    ScreenshotMode::setUserDefault(GameListViewController::kHasReadUserProtocolKey, true);
}

// Every game with the anchors the live world has live in it; the last game is coming soon and lists none.
QJsonArray gameList()
{
    QJsonArray list;
    for (int i = 0; i < 5; ++i) {
        QJsonArray lives;
        int viewers = 0;
        // Only the first four games get lives; the fifth keeps an empty list and a view count of
        // 0.
        if (i < 4) {
            for (const ScreenshotRecords::DemoAnchor& a : anchorsOf(kGames[i])) {
                // Counts rise by 37 per row and 74 per game: game index 0 gives 60 then 97, and
                // game index 1 starts at 134. The session's own anchor always shows
                // kAnchorRoomViewers instead.
                const int count = a.id == ScreenshotRecords::kAnchorId ? ScreenshotRecords::kAnchorRoomViewers
                                                                      : 60 + 37 * int(lives.size() + 2 * i);
                // Lives that began this morning, each at its own time, before the screens' moment.
                const qint64 started = ScreenshotMode::kRecordsNowSecs
                                       - (a.id == ScreenshotRecords::kAnchorId ? ScreenshotRecords::kAnchorLiveSeconds
                                                                               : 1800 + 420 * (a.id.toInt() - 10001));
                // Live ids and, for other anchors, start offsets follow the distance from 10001:
                // anchor 10003 gets live id 503 and began 1800 + 840 = 2640 s before
                // kRecordsNowSecs. The game's view_count is the sum of its rows.
                lives.append(anchor(a, 501 + a.id.toInt() - 10001, count, started));
                viewers += count;
            }
        }
        list.append(QJsonObject{{"game_id", kGames[i]}, {"view_count", viewers}, {"live_list", lives}});
    }
    return list;
}

GameListViewController* showLobby(kit::Window& window)
{
    // A missing tab bar, first navigation or top controller yields null, and the caller then shows
    // nothing further.
    window.setRootViewController(SceneMap::gameListTabBarScene());
    auto* tabs = qobject_cast<kit::TabBarController*>(window.rootViewController());
    auto* nav = tabs ? qobject_cast<kit::NavigationController*>(tabs->viewControllers().value(0)) : nullptr;
    auto* lobby = nav ? qobject_cast<GameListViewController*>(nav->topViewController()) : nullptr;
    // The built list is assigned only after settle(), and the refresh animation is stopped by hand
    // because no reply arrives here to end it.
    ScreenshotMode::settle();
    if (lobby) {
        lobby->listSceneMode()->items = kit::ModelMapping::createList<GameListItem>(gameList(), lobby->listSceneMode());
        lobby->stopRefreshAnimation();
    }
    return lobby;
}

} // namespace HomeScreenshotsDetail

void HomeScreenshots::registerScreens()
{
    using namespace HomeScreenshotsDetail;
    // The tab bar of each role and an alert over it show the lobby as a user finds it: its game list filled.
    const QStringList names{QStringLiteral("lobby-viewer"),  QStringLiteral("lobby-anchor"),
                            QStringLiteral("anchor-list"),   QStringLiteral("anchor-list-anchor"),
                            QStringLiteral("sign-in"),       QStringLiteral("tabbar-viewer"),
                            QStringLiteral("tabbar-anchor"), QStringLiteral("alert")};
    ScreenshotMode::addScreens(names, [](const QString& name, kit::Window& window) {
        // The three names ending in "anchor" get the anchor's session; only sign-in has the bonus
        // waiting.
        useSession(name == QLatin1String("lobby-anchor") || name == QLatin1String("anchor-list-anchor")
                       || name == QLatin1String("tabbar-anchor"),
                   name == QLatin1String("sign-in"));
        GameListViewController* lobby = showLobby(window);
        if (!lobby)
            return;
        if (name == QLatin1String("alert")) {
            VQAlert::current()->showAlertWithTitle(QStringLiteral("提示"), QStringLiteral("世界上最遥远的距离就是没有网络!"),
                                                   QStringLiteral("确定"), {});
        } else if (name == QLatin1String("sign-in")) {
            lobby->showSignInView();
            ScreenshotMode::settle();
        } else if (name.startsWith(QLatin1String("anchor-list"))) {
            // startsWith covers both anchor-list screens; the list is pushed for game 1001 and
            // must be on top after settling, or the screen stops there.
            lobby->showAnchorList(1001);
            ScreenshotMode::settle();
            auto* list = qobject_cast<HomeViewController*>(lobby->navigationController()->topViewController());
            if (!list)
                return;
            // The anchors of flop-card, as the lobby's row lists them.
            QJsonArray lives;
            for (const QJsonValue& game : gameList())
                if (game.toObject().value("game_id").toInt() == 1001)
                    lives = game.toObject().value("live_list").toArray();
            HomeSceneModel* model = list->sceneModel();
            model->lists = kit::ModelMapping::createList<ZVLiveItem>(lives, model);
            // isEnd is set before getDataSucceed: HomeViewController's observer of getDataSucceed
            // reloads the table and then reads isEnd to show the footer's no-more state.
            model->isEnd = true;
            model->getDataSucceed = true;
        }
    }, &ScreenshotRecords::restore);
}
