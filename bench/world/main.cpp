// Time of a plain API call ("user_info" over HTTP, enciphered as the application sends it) in a devserver that
// keeps its world in a state folder, as the world grows: fresh; after 32 MB of feedback; after 5,000 unpaid
// recharge orders. The world is grown through the API's own handlers in the same process (quick), the calls
// are timed over loopback HTTP. Prints p50, p90 and max of each.
//
// With "live": the devserver program's live world (its bot viewers chatting, betting and sending gifts in the
// demo rooms, no streams) on a state folder, with every clock of the world `speed` times faster than real
// time, for `hours` world hours; every ten world minutes (--every) it prints the resident memory and the
// sizes of what the world keeps (the logs, the records memory holds, the database), so what grows shows,
// and whether it stops.
//
//   bench_world [calls]                  calls: user_info calls timed per state (200 by default)
//   bench_world live [hours] [speed] [--bots N] [--short-phases] [--every MINUTES]
//                                        2 world hours at 30 times real time, 20 bots, a line every 10
//                                        world minutes, by default
#include "../Figures.h"
#include "../ResidentMemory.h"
#include "Http/KXEncode.h"
#include "Http/VQHttpWrapper.h"
#include "devserver/DevServer.h"
#include "devserver/game/GameServer.h"
#include "devserver/http/HttpServer.h"
#include "devserver/http/WalletDesk.h"
#include "devserver/http/World.h"
#include "kit/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace WorldBench {

using benchfigures::percentile;

// A devserver on a fresh state folder with one signed-in user.
struct Server {
    QTemporaryDir state;
    devserver::DevServer server;
    QString token;

    bool start()
    {
        devserver::DevServer::Options options;
        options.stateDir = state.path();
        options.rounds.secondMs = 0;
        if (!server.start(options)) {
            std::fprintf(stderr, "devserver: %s\n", qPrintable(server.lastError()));
            return false;
        }
        const devserver::World::Reply login = call("user_login", {{"type", 4}, {"mobilephone", "13712345678"},
                                                                  {"sms_code", server.world()->smsCode()}});
        token = login.value.toObject().value("token").toString();
        return !token.isEmpty();
    }
    // A call straight to the world's handlers, as the HTTP server makes it.
    devserver::World::Reply call(const QString& method, const QJsonObject& params)
    {
        return server.world()->handle(devserver::World::Call{method, params, {}});
    }
};

// Milliseconds of `calls` user_info calls over HTTP.
std::vector<double> timeUserInfo(Server& s, int calls)
{
    VQHttpWrapper* http = VQHttpWrapper::current();
    http->setBase_url(s.server.http()->apiBaseUrl());
    const QVariantMap params = KXEncode::encodeParams({{"user_token", s.token}});
    std::vector<double> ms;
    for (int i = 0; i < calls; ++i) {
        QEventLoop loop;
        bool ok = false;
        QElapsedTimer timer;
        timer.start();
        http->post(QStringLiteral("user_info"), params,
                   [&](bool success, const QVariant&, const VQHttpError&, QNetworkReply*) {
                       ok = success;
                       loop.quit();
                   });
        loop.exec();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!ok) {
            std::fprintf(stderr, "user_info failed\n");
            break;
        }
    }
    return ms;
}

void report(const char* what, const std::vector<double>& ms)
{
    if (ms.empty())
        return;
    std::printf("%-34s p50 %8.2f ms   p90 %8.2f ms   max %8.2f ms\n", what, percentile(ms, 0.5), percentile(ms, 0.9),
                *std::max_element(ms.begin(), ms.end()));
    std::fflush(stdout);
}

// Sends feedback until `bytes` of it are kept, in the longest pieces the server takes.
qint64 growFeedback(Server& s, qint64 bytes)
{
    qsizetype piece = 1024 * 1024;
    qint64 kept = 0;
    while (kept < bytes) {
        const QString text(qMin<qint64>(piece, bytes - kept), QLatin1Char('x'));
        const devserver::World::Reply r = s.call("reason", {{"user_token", s.token}, {"content", text}});
        if (r.code.toInt() == 200) {
            kept += text.size();
        } else if (piece > 1) {
            piece /= 2;
        } else {
            break;
        }
    }
    std::printf("feedback kept: %lld bytes in pieces of %lld\n", qlonglong(kept), qlonglong(piece));
    return kept;
}

int growOrders(Server& s, int orders)
{
    int made = 0;
    for (int i = 0; i < orders; ++i)
        made += s.call("do_charge", {{"user_token", s.token}, {"item_id", "1"}, {"pay_type", "alipay"}}).code.toInt() == 200;
    std::printf("unpaid orders made: %d\n", made);
    return made;
}

using benchfigures::residentMb;

// The live world of the devserver program on a fast clock: prints what it keeps every `every` world minutes.
int live(double hours, int speed, int bots, bool shortPhases, int every)
{
    QTemporaryDir state;
    devserver::DevServer server;
    devserver::DevServer::Options options;
    options.stateDir = state.path();
    options.liveWorld = true;
    options.world.streams = false;
    options.world.bots = bots;
    options.shortPhases = shortPhases;
    options.logBytes = devserver::DevServer::kProgramLogBytes; // as the program keeps them
    options.world.secondMs = qMax(1, 1000 / speed);
    options.rounds.secondMs = qMax(1, 1000 / speed);
    // The chat rate limit counts world time too.
    devserver::GameServerOptions game = server.game()->options();
    game.chatIntervalMs = qMax<qint64>(1, game.chatIntervalMs / speed);
    server.game()->setOptions(game);
    if (!server.start(options)) {
        std::fprintf(stderr, "devserver: %s\n", qPrintable(server.lastError()));
        return 1;
    }
    server.world()->setDailySignIn(true);
    const qint64 realMsPerReport = qint64(every) * 60 * 1000 / speed;
    const int reports = int(hours * 60 / every);
    double loads[3] = {};
    getloadavg(loads, 3);
    std::printf("live world: %d bots%s, %d times real time, a line every %d world minutes (load average %.1f %.1f %.1f)\n",
                options.world.bots, shortPhases ? ", short phases" : "", speed, every, loads[0], loads[1], loads[2]);
    std::printf("%6s %8s %14s %14s %9s %9s %10s\n", "minute", "RSS MB", "game log", "http log", "records",
                "links", "db KB");
    auto report = [&](int minute) {
        devserver::World* world = server.world();
        const QDir dir(state.path());
        const qint64 db = QFileInfo(dir.filePath("state.db")).size() + QFileInfo(dir.filePath("state.db-wal")).size();
        std::printf("%6d %8.1f %7lld/%4.1fMB %7lld/%4.1fMB %9lld %9d %10lld\n", minute, residentMb(),
                    qlonglong(server.game()->requests().size()), double(server.game()->loggedBytes()) / 1048576,
                    qlonglong(server.http()->calls().size()), double(server.http()->loggedBytes()) / 1048576,
                    qlonglong(world->wallet()->records().heldCount()), server.game()->connectionCount(),
                    qlonglong(db / 1024));
        std::fflush(stdout);
    };
    report(0);
    int done = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        report(++done * every);
        if (done >= reports)
            QCoreApplication::quit();
    });
    timer.start(int(realMsPerReport));
    QCoreApplication::exec();
    server.stop();
    return 0;
}

} // namespace WorldBench

int main(int argc, char** argv)
{
    namespace B = WorldBench;
    QCoreApplication app(argc, argv);
    if (!kit::Settings::readAtStart("bench_world"))
        return 1;
    if (argc > 1 && QByteArray(argv[1]) == "live") {
        QList<QByteArray> numbers;
        int bots = 20;
        int every = 10;
        bool shortPhases = false;
        for (int i = 2; i < argc; ++i) {
            const QByteArray arg(argv[i]);
            if (arg == "--bots" && i + 1 < argc)
                bots = std::max(0, atoi(argv[++i]));
            else if (arg == "--every" && i + 1 < argc)
                every = std::max(1, atoi(argv[++i]));
            else if (arg == "--short-phases")
                shortPhases = true;
            else
                numbers.append(arg);
        }
        return B::live(numbers.size() > 0 ? std::max(0.2, numbers.at(0).toDouble()) : 2.0,
                       numbers.size() > 1 ? std::max(1, numbers.at(1).toInt()) : 30, bots, shortPhases, every);
    }
    const int calls = argc > 1 ? std::max(10, atoi(argv[1])) : 200;
    {
        B::Server s;
        if (!s.start())
            return 1;
        B::timeUserInfo(s, 20); // warm-up
        B::report("user_info, fresh world", B::timeUserInfo(s, calls));
        B::growFeedback(s, 32LL * 1024 * 1024);
        B::report("user_info, 32 MB of feedback", B::timeUserInfo(s, calls));
    }
    {
        B::Server s;
        if (!s.start())
            return 1;
        B::timeUserInfo(s, 20);
        B::growOrders(s, 5000);
        B::report("user_info, 5,000 unpaid orders", B::timeUserInfo(s, calls));
    }
    return 0;
}
