// A viewer's live room under load: the devserver with its live world and node-media-server on free ports
// (the demo anchors stream their clips, bots sit in the rooms, rounds run), the viewer in a demo anchor's
// room with the video playing, the game area showing the base game view, and a bot of the room chatting 5
// lines a second through the game server. At 60 frames a second (real time), each frame handles the events
// that came (pictures, chat, replies), lays out and paints the whole 375 x 667 screen at two pixels per
// point into one reused picture.
//
// Prints, over the measured frames: the work per frame (p50, p95, max) and its parts (events, layout, painting), the
// process's CPU time as a share of one core (worker threads included: demuxing, decoding, scaling), the
// resident memory at the end, and how many pictures and chat lines arrived.
//
// With --gift-storm the room's bots also send 10 gifts a second: the ship (whose animation then plays again
// and again, one after another) and, between ships, small gifts from other bots that fill both banners.
//
//   bench_room [--gift-storm] [frames]   600 frames by default, after 120 warm-up frames
//
// With --cycles N the viewer instead enters the room, waits for its picture and game view, and leaves it
// through the room's own close, N times; the resident memory is printed after the first cycle and then at
// intervals, so a long session's growth per room visit shows.
//
//   bench_room --cycles 100
#include "../Figures.h"
#include "App/DataCenter.h"
#include "App/Model/ConfigModel.h"
#include "App/Model/ZVLiveItem.h"
#include "AppWiring.h"
#include "Game/Framework/GameFactory.h"
#include "Game/Framework/GameManager.h"
#include "Game/Framework/GameView.h"
#include "Live/Model/LiveManager.h"
#include "Live/Model/LiveVideoView.h"
#include "Live/RoomScene.h"
#include "Login/Model/LoginModel.h"
#include "Service/ChatManager.h"
#include "Service/ServiceClient.h"
#include "Service/ServiceClientManager.h"
#include "Utils/Tools.h"
#include "devserver/DevServer.h"
#include "devserver/http/World.h"
#include "kit/Clock.h"
#include "kit/ModelMapping.h"
#include "kit/ViewController.h"
#include "kit/Window.h"
#include "rtmp/RtmpServer.h"
#include "kit/Settings.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QGraphicsScene>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace RoomBench {

using Clock = std::chrono::steady_clock;
constexpr qint64 kGameId = 1003;

using benchfigures::percentile;

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double residentMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

bool waitFor(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

// The game area shows the framework's base view, as a game would.
class AreaGameManager : public GameManager {
public:
    using GameManager::GameManager;
    GameView* gameView() override
    {
        if (!m_gameView) {
            m_gameView = GameView::create<GameView>(QRectF(0, 0, 375, Tools::getGameAreaHeight(375)), isAnchor());
            m_gameView->setGameId(gameId());
            m_gameView->showTimerWithTime(QStringLiteral("15"));
        }
        return m_gameView;
    }
};

int fail(const char* what)
{
    std::fprintf(stderr, "room: %s\n", what);
    return 1;
}

// Enters the room and leaves it by its close, cycles times; prints the resident memory as it goes.
int enterAndLeave(int cycles, kit::ViewController* root, ZVLiveItem* item, const QList<ZVLiveItem*>& items)
{
    std::printf("room: entered and left %d times (picture playing and game view shown each time)\n", cycles);
    double first = 0;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        QPointer<RoomScene> room = RoomScene::scene(item, kGameId, items);
        root->presentViewController(room, false);
        if (!waitFor([] { return LiveManager::manager()->playing(); }, 15000))
            return fail("the stream did not play");
        if (!waitFor([room] { return room && room->gameView() != nullptr; }, 10000))
            return fail("no game view");
        room->dismissScene();
        if (!waitFor([room] { return room.isNull(); }, 10000))
            return fail("the room was not released after it was dismissed");
        // Deferred deletions and the closing stream's last events.
        waitFor([] { return false; }, 100);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const double rss = residentMB();
        if (cycle == 1)
            first = rss;
        if (cycle == 1 || cycle % 10 == 0 || cycle == cycles)
            std::printf("cycle %4d  %7.1f MB resident  (%+.1f MB since the first)\n", cycle, rss, rss - first);
        std::fflush(stdout);
    }
    return 0;
}

int run(int frames, bool giftStorm, int cycles)
{
    AppWiring::install();
    media::testing::RtmpServer rtmp(media::testing::RtmpServer::Kind::NodeMedia);
    if (!rtmp.start())
        return fail(qPrintable(QStringLiteral("node-media-server did not start: ") + rtmp.errorString()));
    devserver::DevServer dev;
    devserver::DevServer::Options options;
    options.rtmpBase = QStringLiteral("rtmp://%1/live").arg(rtmp.rtmpHost());
    options.liveWorld = true;
    options.world.streams = true;
    if (!dev.start(options))
        return fail("the devserver did not start");
    devserver::World& world = *dev.world();
    devserver::LiveWorld& live = *dev.live();

    // The viewer.
    devserver::World::Call login;
    login.method = QStringLiteral("user_login");
    login.params = QJsonObject {{"type", 4}, {"mobilephone", "13900000000"}, {"sms_code", world.smsCode()}};
    DataCenter* data = DataCenter::sharedInstance();
    data->setLoginModel(kit::ModelMapping::create<LoginModel>(world.handle(login).value.toObject()));
    data->setConfigModel(kit::ModelMapping::create<ConfigModel>(world.configJson()));
    ServiceClientManager::sharedInstance()->login([](const QString&) {});
    if (!waitFor([] { return ServiceClient::sharedInstance()->isLogin(); }, 10000))
        return fail("the viewer's link did not log in");

    devserver::World::Call lives;
    lives.method = QStringLiteral("live_list");
    lives.params = QJsonObject {{"user_token", data->loginModel()->token}, {"game_id", kGameId}};
    const QList<ZVLiveItem*> items =
        kit::ModelMapping::createList<ZVLiveItem>(world.handle(lives).value.toArray(), &world);
    if (items.isEmpty())
        return fail("no live room in the game");
    ZVLiveItem* item = items.first();

    // The anchor's stream: his clip, looped by the world without re-encoding.
    const QString anchor = item->live_member_info->member_id();
    if (!waitFor([&] { return live.isStreaming(anchor); }, 20000))
        return fail("the demo anchor's clip did not reach the RTMP server");

    // The room.
    GameFactory::registerGameManager<AreaGameManager>(kGameId);
    kit::Window window;
    window.makeKey();
    auto* root = new kit::ViewController;
    window.setRootViewController(root);
    if (cycles > 0) {
        const int code = enterAndLeave(cycles, root, item, items);
        window.setRootViewController(nullptr);
        GameFactory::unregisterGameManager(kGameId);
        return code;
    }
    auto* room = RoomScene::scene(item, kGameId, items);
    root->presentViewController(room, false);
    if (!waitFor([] { return LiveManager::manager()->playing(); }, 15000))
        return fail("the stream did not play");
    if (!waitFor([room] { return room->gameView() != nullptr; }, 10000))
        return fail("no game view");

    // A bot of the room chats.
    if (live.botsIn(anchor).isEmpty() && live.botJoin(anchor).isEmpty())
        return fail("no bot in the room");
    int said = 0;
    QTimer talk;
    QObject::connect(&talk, &QTimer::timeout,
                     [&] { live.botSay(anchor, QStringLiteral("第%1句：这局押闲家！[emoji_2,20,20]").arg(++said)); });
    talk.start(200);

    // The gift storm: 10 gifts a second, every other one the ship.
    int gifts = 0;
    QTimer storm;
    if (giftStorm) {
        // Several senders, so that both banner slots are in use.
        for (int i = int(live.botsIn(anchor).size()); i < 3; ++i)
            live.botJoin(anchor);
        waitFor([&] { return live.botsIn(anchor).size() >= 3; }, 5000);
        QObject::connect(&storm, &QTimer::timeout, [&] {
            if (live.botGift(anchor, gifts % 2 == 0 ? 8 : 2 + (gifts / 2) % 3))
                ++gifts;
        });
        storm.start(100);
    }

    // Pictures that reached the screen.
    auto* video = qobject_cast<LiveVideoView*>(LiveManager::manager()->view());
    int pictures = 0;
    QImage last;

    QImage target(QSize(750, 1334), QImage::Format_ARGB32_Premultiplied);
    const QRectF area(QPointF(0, 0), window.screenSize());
    // Work per frame, and its three parts: handling events, laying out, painting.
    std::vector<double> work, events, layout, painting;
    const int warmUp = 120;
    double cpuStart = 0;
    Clock::time_point wallStart;
    int chatStart = 0;
    Clock::time_point next = Clock::now();
    for (int frame = 0; frame < warmUp + frames; ++frame) {
        if (frame == warmUp) {
            cpuStart = cpuSeconds();
            wallStart = Clock::now();
            chatStart = said;
            pictures = 0;
        }
        next += std::chrono::microseconds(16667);
        const Clock::time_point begin = Clock::now();
        QCoreApplication::processEvents();
        const Clock::time_point handled = Clock::now();
        kit::View::layoutPendingViews();
        const Clock::time_point laidOut = Clock::now();
        {
            QPainter p(&target);
            p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
            window.graphicsScene()->render(&p, QRectF(QPointF(0, 0), QSizeF(target.size())), area, Qt::IgnoreAspectRatio);
        }
        const Clock::time_point end = Clock::now();
        if (video && video->image().cacheKey() != last.cacheKey()) {
            last = video->image();
            ++pictures;
        }
        if (frame >= warmUp) {
            const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
            work.push_back(ms(end - begin));
            events.push_back(ms(handled - begin));
            layout.push_back(ms(laidOut - handled));
            painting.push_back(ms(end - laidOut));
        }
        std::this_thread::sleep_until(next);
    }
    const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
    const double cpu = cpuSeconds() - cpuStart;

    std::printf("room: %d frames at 2x (750 x 1334), a demo stream from the RTMP server, chat at 5 lines/s, game area shown%s\n",
                frames, giftStorm ? ", gift storm at 10 gifts/s (ship animation and banners)" : "");
    std::printf("frame work  p50 %6.2f ms   p95 %6.2f ms   max %6.2f ms\n", percentile(work, 0.5),
                percentile(work, 0.95), percentile(work, 1.0));
    const std::pair<const char*, const std::vector<double>*> parts[] = {
        {"events", &events}, {"layout", &layout}, {"painting", &painting}};
    for (const auto& [name, values] : parts)
        std::printf("  %-9s p50 %6.2f ms   p95 %6.2f ms\n", name, percentile(*values, 0.5), percentile(*values, 0.95));
    std::printf("cpu         %5.1f %% of one core over %.1f s\n", 100.0 * cpu / wall, wall);
    std::printf("memory      %5.1f MB resident\n", residentMB());
    std::printf("arrived     %d pictures shown, %d chat lines sent (%zu rows kept)\n", pictures, said - chatStart,
                size_t(ChatManager::manager()->msgs().size()));

    if (giftStorm)
        std::printf("gifts       %d sent\n", gifts);
    storm.stop();
    talk.stop();
    LiveManager::manager()->shutDown();
    LiveManager::manager()->clear();
    window.setRootViewController(nullptr);
    GameFactory::unregisterGameManager(kGameId);
    return 0;
}

} // namespace RoomBench

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DISABLE_SOUND", "1");
    QApplication app(argc, argv);
    if (!kit::Settings::readAtStart("bench_room"))
        return 1;
    int frames = 600;
    bool giftStorm = false;
    int cycles = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gift-storm") == 0)
            giftStorm = true;
        else if (std::strcmp(argv[i], "--cycles") == 0 && i + 1 < argc)
            cycles = std::max(1, std::atoi(argv[++i]));
        else
            frames = std::max(1, std::atoi(argv[i]));
    }
    return RoomBench::run(frames, giftStorm, cycles);
}
