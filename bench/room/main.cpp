// A viewer's live room under load: the devserver with its live world and node-media-server on free ports
// (the demo anchors stream their clips, bots sit in the rooms, rounds run), the viewer in a demo anchor's
// room with the video playing, the game area showing the base game view, and a bot of the room chatting 5
// lines a second through the game server. At 60 frames a second (real time), each frame handles the events
// that came (pictures, chat, replies), lays out and paints the whole 375 x 667 screen at two pixels per
// point into one reused picture.
//
// Its yardstick runs first in the same process, under the same load, on the same stream: the same screen
// drawn by a plain Qt program (PlainRoom: Qt's own graphics items, none of the application's views), with its
// chat lines and gifts at the same rates, measured the same way. The room's figures over the yardstick's
// say what the application's views cost beyond what Qt itself needs to draw that screen, whatever else runs on
// the machine meanwhile; the load average before and after is printed with them.
//
// Prints, over the measured frames of each: the work per frame (p50, p95, max) and its parts (events,
// layout, painting), the process's CPU time as a share of one core (worker threads included: demuxing,
// decoding, scaling; the devserver runs in the process too), and how many pictures and chat lines arrived;
// then the resident memory at the end and the room's figures over the yardstick's.
//
// With --gift-storm the room's bots also send 10 gifts a second: the ship (whose animation then plays again
// and again, one after another) and, between ships, small gifts from other bots that fill both banners.
// With --picture PREFIX the last frame of each is saved as PREFIX-plain.png and PREFIX-room.png. With --sound
// the stream's sound (and the gifts' sound effects) play to the sound server that the environment names
// (PULSE_SERVER); without it sound is off.
//
//   bench_room [--gift-storm] [--sound] [--picture PREFIX] [frames]   600 frames of each by default, after 120
//                                                                      warm-up frames
//
// With --cycles N the viewer instead enters the room, waits for its picture and game view, and leaves it
// through the room's own close, N times; the resident memory is printed after the first cycle and then at
// intervals, so a long session's growth per room visit shows.
//
//   bench_room --cycles 100
#include "../Figures.h"
#include "PlainRoom.h"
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

// The figures of one program's frames.
struct Frames {
    std::vector<double> work, events, layout, painting; // per frame, ms
    double cpuShare = 0;                                 // of one core
    double seconds = 0;
    int pictures = 0; // new pictures of the stream shown
    int lines = 0;    // chat lines said
};

// Runs frames at 60 a second after a warm-up: each handles the events that came, lays out (layout may be
// empty) and paints the scene's area (the screen, in points) at two pixels per point into one reused picture,
// saved to `save` at the end when named. currentPicture is the stream's picture on show; said counts the chat
// lines said.
Frames measure(QGraphicsScene& scene, const QRectF& area, int frames, const std::function<QImage()>& currentPicture,
               const std::function<void()>& layout, const std::function<int()>& said, const QString& save)
{
    Frames f;
    QImage target(QSize(750, 1334), QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::black);
    const int warmUp = 120;
    double cpuStart = 0;
    int saidStart = 0;
    Clock::time_point wallStart;
    QImage last;
    Clock::time_point next = Clock::now();
    for (int frame = 0; frame < warmUp + frames; ++frame) {
        if (frame == warmUp) {
            cpuStart = cpuSeconds();
            wallStart = Clock::now();
            saidStart = said();
            f.pictures = 0;
        }
        next += std::chrono::microseconds(16667);
        const Clock::time_point begin = Clock::now();
        QCoreApplication::processEvents();
        const Clock::time_point handled = Clock::now();
        if (layout)
            layout();
        const Clock::time_point laidOut = Clock::now();
        {
            QPainter p(&target);
            p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
            scene.render(&p, QRectF(QPointF(0, 0), QSizeF(target.size())), area, Qt::IgnoreAspectRatio);
        }
        const Clock::time_point end = Clock::now();
        const QImage shown = currentPicture();
        if (shown.cacheKey() != last.cacheKey()) {
            last = shown;
            ++f.pictures;
        }
        if (frame >= warmUp) {
            f.work.push_back(benchfigures::msSince(begin, end));
            f.events.push_back(benchfigures::msSince(begin, handled));
            f.layout.push_back(benchfigures::msSince(handled, laidOut));
            f.painting.push_back(benchfigures::msSince(laidOut, end));
        }
        std::this_thread::sleep_until(next);
    }
    f.seconds = std::chrono::duration<double>(Clock::now() - wallStart).count();
    f.cpuShare = (cpuSeconds() - cpuStart) / f.seconds;
    f.lines = said() - saidStart;
    if (!save.isEmpty())
        target.save(save);
    return f;
}

void report(const char* name, const Frames& f)
{
    std::printf("%s\n", name);
    std::printf("frame work  p50 %6.2f ms   p95 %6.2f ms   max %6.2f ms\n", percentile(f.work, 0.5),
                percentile(f.work, 0.95), percentile(f.work, 1.0));
    const std::pair<const char*, const std::vector<double>*> parts[] = {
        {"events", &f.events}, {"layout", &f.layout}, {"painting", &f.painting}};
    for (const auto& [part, values] : parts)
        std::printf("  %-9s p50 %6.2f ms   p95 %6.2f ms\n", part, percentile(*values, 0.5), percentile(*values, 0.95));
    std::printf("cpu         %5.1f %% of one core over %.1f s\n", 100.0 * f.cpuShare, f.seconds);
    std::printf("arrived     %d pictures shown, %d chat lines said\n", f.pictures, f.lines);
}

// The system's load: the average number of runnable tasks over the last minute.
double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0).toDouble() : -1;
}

// Enters the room and leaves it by its close, cycles times; prints the resident memory as it goes.
int enterAndLeave(int cycles, kit::ViewController* root, ZVLiveItem* item, const QList<ZVLiveItem*>& items)
{
    std::printf("room: entered and left %d times (picture playing and game view shown each time)\n", cycles);
    double first = 0;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        QPointer<RoomScene> room = RoomScene::scene(item, kGameId, items);
        root->presentViewController(room, false);
        if (!waitFor([] { return LiveManager::manager()->playing(); }, 120000))
            return fail("the stream did not play");
        if (!waitFor([room] { return room && room->gameView() != nullptr; }, 120000))
            return fail("no game view");
        room->dismissScene();
        if (!waitFor([room] { return room.isNull(); }, 120000))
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

int run(int frames, bool giftStorm, int cycles, const QString& picture)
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
    if (!waitFor([] { return ServiceClient::sharedInstance()->isLogin(); }, 120000))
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
    if (!waitFor([&] { return live.isStreaming(anchor); }, 120000))
        return fail("the demo anchor's clip did not reach the RTMP server");

    const double loadBefore = loadAverage();
    Frames plainFrames;
    if (cycles == 0) {
        // The yardstick first: the same stream, chat and gifts drawn by plain Qt items.
        const QString bin = QCoreApplication::applicationDirPath();
        PlainRoom plain(bin + QStringLiteral("/assets"), bin + QStringLiteral("/res"), anchor);
        if (!plain.play(item->rtmp_url))
            return fail("no media module");
        if (!waitFor([&] { return plain.playing(); }, 120000))
            return fail("the stream did not play in the plain room");
        int plainSaid = 0;
        QTimer plainTalk;
        QObject::connect(&plainTalk, &QTimer::timeout, [&] {
            plain.say(QStringLiteral("阿飞"), 2,
                      QStringLiteral("第%1句：这局押闲家！[emoji_2,20,20]").arg(++plainSaid));
        });
        plainTalk.start(200);
        int plainGifts = 0;
        QTimer plainStorm;
        // As in the room: every other gift the ship (8), between them gifts 2 to 4, from three senders.
        QObject::connect(&plainStorm, &QTimer::timeout, [&] {
            static const QString senders[] = {QStringLiteral("阿飞"), QStringLiteral("小鱼儿"), QStringLiteral("风一样")};
            static const QString small[] = {QStringLiteral("玫瑰"), QStringLiteral("玫瑰花束"), QStringLiteral("红包")};
            const int id = plainGifts % 2 == 0 ? 8 : 2 + (plainGifts / 2) % 3;
            const int sender = plainGifts % 3;
            plain.gift(senders[sender], 2 + 3 * sender, id, id == 8 ? QStringLiteral("游轮") : small[id - 2]);
            ++plainGifts;
        });
        if (giftStorm)
            plainStorm.start(100);
        plainFrames = measure(
            plain.scene(), plain.scene().sceneRect(), frames, [&plain] { return plain.picture(); }, {},
            [&plainSaid] { return plainSaid; }, picture.isEmpty() ? QString() : picture + QStringLiteral("-plain.png"));
        plain.stop();
    }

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
    if (!waitFor([] { return LiveManager::manager()->playing(); }, 120000))
        return fail("the stream did not play");
    if (!waitFor([room] { return room->gameView() != nullptr; }, 120000))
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
        waitFor([&] { return live.botsIn(anchor).size() >= 3; }, 120000);
        QObject::connect(&storm, &QTimer::timeout, [&] {
            if (live.botGift(anchor, gifts % 2 == 0 ? 8 : 2 + (gifts / 2) % 3))
                ++gifts;
        });
        storm.start(100);
    }

    auto* video = qobject_cast<LiveVideoView*>(LiveManager::manager()->view());
    const Frames roomFrames = measure(
        *window.graphicsScene(), QRectF(QPointF(0, 0), window.screenSize()), frames,
        [video] { return video ? video->image() : QImage(); }, [] { kit::View::layoutPendingViews(); },
        [&said] { return said; }, picture.isEmpty() ? QString() : picture + QStringLiteral("-room.png"));
    const double loadAfter = loadAverage();

    std::printf("%d frames of each at 2x (750 x 1334), a demo stream from the RTMP server, chat at 5 lines/s%s; "
                "load %.1f to %.1f\n",
                frames, giftStorm ? ", gift storm at 10 gifts/s (large animations and banners)" : "", loadBefore,
                loadAfter);
    report("yardstick (the same screen in plain Qt graphics items):", plainFrames);
    report("room (game area shown):", roomFrames);
    std::printf("memory      %5.1f MB resident (%zu chat rows kept)\n", residentMB(),
                size_t(ChatManager::manager()->msgs().size()));
    if (giftStorm)
        std::printf("gifts       %d sent\n", gifts);
    const auto ratio = [](const std::vector<double>& a, const std::vector<double>& b, double p) {
        const double base = percentile(b, p);
        return base > 0 ? percentile(a, p) / base : 0;
    };
    std::printf("room / yardstick: frame work p50 %.2fx, p95 %.2fx; painting p50 %.2fx; cpu %.2fx\n",
                ratio(roomFrames.work, plainFrames.work, 0.5), ratio(roomFrames.work, plainFrames.work, 0.95),
                ratio(roomFrames.painting, plainFrames.painting, 0.5),
                plainFrames.cpuShare > 0 ? roomFrames.cpuShare / plainFrames.cpuShare : 0);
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
    // Sound is off unless asked for: --sound plays the stream's sound (and the gifts' effects) to the sound
    // server the environment names (PULSE_SERVER), so that the sound path's share of the processor shows.
    bool sound = false;
    for (int i = 1; i < argc; ++i)
        sound = sound || std::strcmp(argv[i], "--sound") == 0;
    if (!sound)
        qputenv("DISABLE_SOUND", "1");
    QApplication app(argc, argv);
    if (!kit::Settings::readAtStart("bench_room"))
        return 1;
    int frames = 600;
    bool giftStorm = false;
    int cycles = 0;
    QString picture;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gift-storm") == 0)
            giftStorm = true;
        else if (std::strcmp(argv[i], "--cycles") == 0 && i + 1 < argc)
            cycles = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--picture") == 0 && i + 1 < argc)
            picture = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--sound") == 0)
            continue;
        else
            frames = std::max(1, std::atoi(argv[i]));
    }
    return RoomBench::run(frames, giftStorm, cycles, picture);
}
