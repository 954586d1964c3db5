#include "Live/RoomScreenshots.h"

#include "App/DataCenter.h"
#include "App/Model/ConfigModel.h"
#include "App/Model/ZVLiveItem.h"
#include "App/ScreenshotMode.h"
#include "App/ScreenshotRecords.h"
#include "Game/Framework/GameFactory.h"
#include "Game/Framework/GameManager.h"
#include "Game/Framework/GameView.h"
#include "Live/LiveControlView.h"
#include "Live/LiveFinishView.h"
#include "Live/Model/LiveManager.h"
#include "Live/Model/LiveVideoView.h"
#include "Live/RoomScene.h"
#include "Login/Model/BasicInfo.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "My/GeneralWebViewController.h"
#include "Service/ChatManager.h"
#include "Service/LogUtil.h"
#include "Utils/Tools.h"
#include "kit/Clock.h"
#include "kit/ModelMapping.h"
#include "kit/NotificationCenter.h"
#include "kit/Settings.h"
#include "kit/ViewController.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>

namespace RoomScreenshotsDetail {

constexpr qint64 kGameId = ScreenshotRecords::kAnchorGameId;

bool g_gameRegistered = false;
bool g_agreementOverridden = false;
// Takes the anchor's connection and never answers: the publisher stays connecting and shows its preview.
std::unique_ptr<QTcpServer> g_silentServer;

// The base game view of the role, for a game id that no game has registered yet: the room's game area
// then shows the framework's view as a game would.
class PreviewGameManager : public GameManager {
public:
    using GameManager::GameManager;
    GameView* gameView() override
    {
        if (!m_gameView) {
            const qreal w = kit::Window::keyWindow() ? kit::Window::keyWindow()->screenSize().width() : 375;
            m_gameView = GameView::create<GameView>(QRectF(0, 0, w, Tools::getGameAreaHeight(w)), isAnchor());
            m_gameView->setGameId(gameId());
            m_gameView->showTimerWithTime(QStringLiteral("15"));
            if (!isAnchor()) {
                m_gameView->showTipWithTipName(QStringLiteral("game_tip_user_startBet1"));
                // A game places a viewer's history button and countdown in its own middle.
                kit::View* history = m_gameView->btnHistory();
                kit::View* timer = m_gameView->gameTimer();
                history->setCenter(QPointF(10 + history->width() / 2, 8 + history->height() / 2));
                timer->setCenter(QPointF(w - 10 - timer->width() / 2, 8 + timer->height() / 2));
            }
        }
        return m_gameView;
    }
};

void installWorld(bool anchor, const QString& publishHost = QStringLiteral("127.0.0.1:1"))
{
    ScreenshotRecords::keep();
    DataCenter* data = DataCenter::sharedInstance();

    const QJsonObject config {
        {"game_config", QJsonArray {QJsonObject {{"id", kGameId}, {"name", QStringLiteral("斗牛")},
                                                 {"bet_option", QStringLiteral("10,100,1000,5000")},
                                                 {"max_bet", 50000}}}},
        {"common_config", QJsonObject {{"auto_play_game", 1}, {"gift_hit_time", 3}, {"gift_hit_total", 30}}},
        {"gift_list", ScreenshotRecords::giftList()},
        {"live_config", QJsonObject {{"level", 3}, {"beautify", 50}, {"redden", 30}, {"whiten", 20}}}};
    data->setConfigModel(kit::ModelMapping::create<ConfigModel>(config));

    const QJsonObject stream {{"id", "z1.live.demo"},
                              {"title", "demo"},
                              {"hub", "live"},
                              {"publishKey", "k-demo"},
                              {"publishSecurity", "static"},
                              {"hosts", QJsonObject {{"publish", QJsonObject {{"rtmp", publishHost}}}}}};
    const QString id = anchor ? ScreenshotRecords::kAnchorId : ScreenshotRecords::kViewerId;
    const QJsonObject login {
        {"id", id},
        {"token", "screenshot"},
        {"res_url", ScreenshotMode::resourceUrl()},
        {"push_url", QString::fromUtf8(QJsonDocument(stream).toJson(QJsonDocument::Compact))},
        {"user_info", anchor ? ScreenshotRecords::anchorInfo() : ScreenshotRecords::viewerInfo()}};
    data->setLoginModel(kit::ModelMapping::create<LoginModel>(login));
}

ZVLiveItem* demoItem(QObject* owner)
{
    const QString clip = QCoreApplication::applicationDirPath() + QStringLiteral("/world/clips/")
                         + RoomScreenshots::kDemoAnchor + QStringLiteral(".flv");
    const QJsonObject item {
        {"live_id", QString::number(500 + ScreenshotRecords::kAnchorId.toInt() - 10000)},
        {"live_game", kGameId},
        {"live_status", 1},
        {"rtmp_url", QFileInfo::exists(clip) ? QUrl::fromLocalFile(clip).toString() : QString()},
        {"live_view_count", ScreenshotRecords::kAnchorRoomViewers},
        {"live_start_time", QString::number(ScreenshotMode::kRecordsNowSecs - ScreenshotRecords::kAnchorLiveSeconds)},
        {"live_member_info", ScreenshotRecords::anchorInfo()}};
    return kit::ModelMapping::create<ZVLiveItem>(item, owner);
}

// Runs the event loop in real time (the stream and the page work on threads and processes of their own)
// until done holds or the time is up. The stepped clock stands still meanwhile: however long the wait took,
// the screen's animations are where the same steps put them, so two runs draw the same picture.
void waitFor(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    // Wakes the loop while nothing else comes; a picture posted by the player wakes it at once.
    QTimer tick;
    tick.start(10);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The demo anchor's clip as it begins, from the layers it is made of (tools/devserver/make-clips at its first
// frame: his room with the fairy lights on, him at rest 4 points down, his desk, the soft light in the
// middle near the top). Null without the layers.
QImage clipStill(const QString& anchor)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/res/stream/");
    QImage still(dir + anchor + QStringLiteral("-room.jpg"));
    if (still.isNull())
        return {};
    still = still.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&still);
    painter.drawImage(0, 0, QImage(dir + QStringLiteral("twinkle.png")));
    painter.drawImage(0, 4, QImage(dir + anchor + QStringLiteral("-anchor.png")));
    painter.drawImage(0, 0, QImage(dir + QStringLiteral("desk.png")));
    const QImage light(dir + QStringLiteral("light.png"));
    painter.drawImage(QPointF((still.width() - light.width()) / 2.0, still.height() * 0.1), light);
    return still;
}

// Once the stream's first picture (or the anchor's preview) has come, the picture stays on screen: its control
// stops (no picture made later in real time replaces it), and its view is put back where it was. It then
// shows the demo anchor's clip as it begins, as its layers make it (the anchor's camera sees him so):
// whichever picture had come by then, the screen is the same picture every run.
void holdFirstPicture()
{
    LiveManager* manager = LiveManager::manager();
    LiveControl* control = manager->control();
    kit::View* picture = manager->view();
    kit::View* holder = picture ? picture->superview() : nullptr;
    if (!control || !holder)
        return;
    const int index = int(holder->subviews().indexOf(picture));
    control->shutDown();
    holder->insertSubview(picture, index);
    auto* video = qobject_cast<LiveVideoView*>(picture);
    const QImage still = clipStill(RoomScreenshots::kDemoAnchor);
    if (video && !still.isNull())
        video->setImage(still);
}

// A line of one of the screens' people in the room's chat.
void chatLine(const QString& name, const QString& type, const QString& text)
{
    const ScreenshotRecords::Person who = ScreenshotRecords::person(name);
    const QJsonObject record {{"chat_name", who.name}, {"chat_id", who.id}, {"chat_level", who.level},
                              {"chat_sex", "1"},   {"chat_msg", text}, {"chat_type", type},
                              {"count", 1}};
    ChatManager::manager()->receiveMessage(QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
}

RoomScene* openRoom(kit::Window& window, bool anchor)
{
    QString publishHost = QStringLiteral("127.0.0.1:1");
    if (anchor) {
        g_silentServer = std::make_unique<QTcpServer>();
        if (g_silentServer->listen(QHostAddress::LocalHost))
            publishHost = QStringLiteral("127.0.0.1:%1").arg(g_silentServer->serverPort());
    }
    installWorld(anchor, publishHost);
    if (!GameFactory::isGameManagerRegistered(kGameId)) {
        GameFactory::registerGameManager<PreviewGameManager>(kGameId);
        g_gameRegistered = true;
    }
    auto* root = new kit::ViewController;
    root->view()->setBackgroundColor(Qt::black);
    window.setRootViewController(root);

    std::unique_ptr<ZVLiveItem> item(anchor ? nullptr : demoItem(nullptr));
    RoomScene* room = RoomScene::scene(item.get(), kGameId, {});
    root->presentViewController(room, false);

    // The game server's answer to the room's opening command, and the room's count of viewers (the viewer's
    // live item brings it along; the anchor's room hears it from the server).
    kit::NotificationCenter::defaultCenter().post(LogUtil::serviceNotificationNameForCommand(QStringLiteral("playgame")),
                                                  QVariantMap {{QStringLiteral("game_id"), kGameId}});
    if (anchor)
        room->roomSceneUserCountChange(ScreenshotRecords::kAnchorRoomViewers);
    chatLine(QStringLiteral("小明"), QStringLiteral("2"), QStringLiteral("进入了游戏间"));
    chatLine(QStringLiteral("阿花"), QStringLiteral("1"), QStringLiteral("主播好漂亮！"));
    chatLine(QStringLiteral("大海"), QStringLiteral("1"), QStringLiteral("这局押庄家，冲！"));
    chatLine(QStringLiteral("小明"), QStringLiteral("1"), QStringLiteral("冲冲冲"));
    // The first picture: the played stream, or the anchor's preview.
    waitFor([] {
        auto* video = qobject_cast<LiveVideoView*>(LiveManager::manager()->view());
        return video && !video->image().isNull() && video->superview();
    }, RoomScreenshots::kFrameWaitMs);
    holdFirstPicture();
    return room;
}

} // namespace RoomScreenshotsDetail

void RoomScreenshots::registerScreens()
{
    ScreenshotMode::addScreens(screenNames(), [](const QString& name, kit::Window& window) { build(name, window); },
                               &RoomScreenshots::tearDown);
}

QStringList RoomScreenshots::screenNames()
{
    return {QStringLiteral("room-viewer"), QStringLiteral("room-anchor"), QStringLiteral("live-menu"),
            QStringLiteral("live-finish"), QStringLiteral("web-agreement"), QStringLiteral("web-failed")};
}

bool RoomScreenshots::build(const QString& name, kit::Window& window)
{
    using namespace RoomScreenshotsDetail;
    if (!screenNames().contains(name))
        return false;
    if (name == QLatin1String("web-agreement") || name == QLatin1String("web-failed")) {
        installWorld(false);
        // The resource host's pages beside the program stand in for the host; a folder without them, for a
        // host whose page is not there (a failure that asking again does not mend: no reload is under way).
        const QString host = QCoreApplication::applicationDirPath()
                             + (name == QLatin1String("web-agreement") ? QStringLiteral("/res/") : QStringLiteral("/res/no-pages/"));
        kit::Settings::shared().setOverride(GeneralWebViewController::kAgreementHostSetting,
                                            QUrl::fromLocalFile(host).toString());
        g_agreementOverridden = true;
        auto* screen = new GeneralWebViewController;
        screen->type = GeneralWebViewController::GeneralWebPageAgreement;
        screen->jumpFromLogin = true;
        // Pushed by the phone login's agreement link: shown so, with the way back.
        ScreenshotMode::showPushed(window, screen);
        waitFor([screen] { return screen->webView() && (screen->webView()->hasLoadedPage() || screen->failureNotice()); },
                kPageWaitMs);
        return true;
    }
    // The finish view with the live's duration is the anchor's end of his live: over his own room.
    RoomScene* room = openRoom(window, name == QLatin1String("room-anchor") || name == QLatin1String("live-finish"));
    if (name == QLatin1String("live-menu")) {
        // As a tap on the close button does: the button stands upright while the menu is open.
        room->contentView()->stopAnimate();
        room->showLiveMenuView();
    } else if (name == QLatin1String("live-finish")) {
        room->roomSceneGameOver(ScreenshotRecords::kAnchorLiveSeconds, QString());
    }
    return true;
}

void RoomScreenshots::tearDown()
{
    using namespace RoomScreenshotsDetail;
    // The anchor's connection closes first, so the publisher is not left waiting on it.
    g_silentServer.reset();
    LiveManager::manager()->shutDown();
    LiveManager::manager()->clear();
    ChatManager::manager()->reset();
    if (g_gameRegistered) {
        GameFactory::unregisterGameManager(kGameId);
        g_gameRegistered = false;
    }
    if (g_agreementOverridden) {
        kit::Settings::shared().clearOverrides();
        g_agreementOverridden = false;
    }
    ScreenshotRecords::restore();
}

void RoomScreenshots::addViewerRoomScreens(const QStringList& names,
                                           std::function<void(RoomScene* room, const QString& name)> decorate)
{
    ScreenshotMode::addScreens(names, [decorate](const QString& name, kit::Window& window) {
        if (!build(QStringLiteral("room-viewer"), window))
            return;
        kit::ViewController* root = window.rootViewController();
        if (auto* room = root ? qobject_cast<RoomScene*>(root->presentedViewController()) : nullptr; room && decorate)
            decorate(room, name);
    }, &RoomScreenshots::tearDown);
}
