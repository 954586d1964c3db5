// devserver: the local stand-in for the HTTP API, the resource pages and pictures and the game server, for
// running the application on one machine, with the live world on (demo anchors live in every game, bot
// viewers; the demo anchors stream their clips when an RTMP server is named). Prints its ports and writes
// the application's settings override.
#include "DevServer.h"
#include "common/DescriptorBudget.h"
#include "game/GameServer.h"
#include "http/HttpServer.h"
#include "http/World.h"
#include "kit/Settings.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTextStream>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace DevServerMain {

// Reads "rtmp=PORT" from the ports file that tools/rtmp/start-nginx writes, waiting a little for it.
QString rtmpBaseFromPortsFile(const QString& path)
{
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> lines = file.readAll().split('\n');
            for (const QByteArray& line : lines) {
                if (line.startsWith("rtmp="))
                    return QStringLiteral("rtmp://127.0.0.1:%1/live").arg(QString::fromLatin1(line.mid(5).trimmed()));
            }
        }
        QThread::msleep(100);
    }
    return {};
}

// SIGTERM and SIGINT end the program through its event loop: the handler only writes a byte into this pipe,
// whose reading end the loop watches (so a signal that comes while the program is still starting is not
// lost either).
int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

} // namespace DevServerMain

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    // Every client holds a descriptor: the server may hold as many as the system lets it.
    devserver::DescriptorBudget::raiseLimit();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("devserver"));
    if (::pipe2(DevServerMain::g_signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        auto* stopping = new QSocketNotifier(DevServerMain::g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(stopping, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        std::signal(SIGTERM, DevServerMain::onSignal);
        std::signal(SIGINT, DevServerMain::onSignal);
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local HTTP API and game server"));
    parser.addHelpOption();
    QCommandLineOption httpPort(QStringLiteral("http-port"), QStringLiteral("HTTP API port (0: free port)."),
                                QStringLiteral("port"), QStringLiteral("0"));
    QCommandLineOption gamePort(QStringLiteral("game-port"), QStringLiteral("Game server port (0: free port)."),
                                QStringLiteral("port"), QStringLiteral("0"));
    QCommandLineOption rtmpPorts(QStringLiteral("rtmp-ports"),
                                 QStringLiteral("Ports file written by tools/rtmp/start-nginx."), QStringLiteral("file"));
    QCommandLineOption writeConfig(QStringLiteral("write-config"),
                                   QStringLiteral("Write the application's settings override here."),
                                   QStringLiteral("file"));
    QCommandLineOption noWorld(QStringLiteral("no-world"), QStringLiteral("No bot viewers and no demo streams."));
    QCommandLineOption noStreams(QStringLiteral("no-streams"), QStringLiteral("No demo streams."));
    QCommandLineOption bots(QStringLiteral("bots"), QStringLiteral("Bot viewers of the live world."),
                            QStringLiteral("count"), QStringLiteral("20"));
    QCommandLineOption clips(QStringLiteral("clips"), QStringLiteral("Folder of the demo anchors' clips."),
                             QStringLiteral("dir"));
    QCommandLineOption shortPhases(QStringLiteral("short-phases"),
                                   QStringLiteral("Betting windows of %1 s and reveals of %2 s in every game.")
                                       .arg(devserver::DevServer::kShortBetSeconds)
                                       .arg(devserver::DevServer::kShortPostSeconds));
    QCommandLineOption state(QStringLiteral("state"),
                             QStringLiteral("Keep the world (accounts, balances, records, uploads) in this folder "
                                            "across runs; without it the world lives in memory."),
                             QStringLiteral("dir"));
    QCommandLineOption uploadReserve(QStringLiteral("upload-reserve"),
                                     QStringLiteral("Refuse uploads while less than this would be left free on the "
                                                    "disk of the uploads."),
                                     QStringLiteral("MB"),
                                     QString::number(devserver::ObjectStore::kDefaultDiskReserveBytes / (1024 * 1024)));
    parser.addOptions({httpPort, gamePort, rtmpPorts, writeConfig, noWorld, noStreams, bots, clips, shortPhases, state,
                       uploadReserve});
    parser.process(app);
    // It checks payment notices with keys of the settings: a settings file that cannot be read stops it.
    if (!kit::Settings::readAtStart("devserver"))
        return 1;

    devserver::DevServer server;
    devserver::DevServer::Options options;
    options.httpPort = quint16(parser.value(httpPort).toUInt());
    options.gamePort = quint16(parser.value(gamePort).toUInt());
    if (parser.isSet(rtmpPorts))
        options.rtmpBase = DevServerMain::rtmpBaseFromPortsFile(parser.value(rtmpPorts));
    options.liveWorld = !parser.isSet(noWorld);
    options.world.bots = qMax(0, parser.value(bots).toInt());
    options.world.streams = !options.rtmpBase.isEmpty() && !parser.isSet(noStreams);
    options.world.clipDir = parser.value(clips);
    options.shortPhases = parser.isSet(shortPhases);
    options.stateDir = parser.value(state);
    options.uploadReserveBytes = qMax(0LL, parser.value(uploadReserve).toLongLong()) * 1024 * 1024;
    // No test reads this process's logs back: they stay small however long it runs.
    options.logBytes = devserver::DevServer::kProgramLogBytes;
    if (!server.start(options)) {
        QTextStream(stderr) << "devserver: " << server.lastError() << "\n";
        return 1;
    }
    server.world()->setDailySignIn(true);

    QTextStream out(stdout);
    out << "devserver: HTTP API on " << server.http()->apiBaseUrl() << "\n"
        << "devserver: game server on 127.0.0.1:" << server.game()->port() << "\n"
        << "devserver: resources on " << server.http()->resourceBaseUrl() << "\n"
        << "devserver: SMS code " << server.world()->smsCode() << "\n";
    if (!options.stateDir.isEmpty())
        out << "devserver: world kept in " << options.stateDir << "\n";
    if (options.liveWorld)
        out << "devserver: live world with " << options.world.bots << " bot viewers"
            << (options.world.streams ? ", demo streams to " + options.rtmpBase : QStringLiteral(", no demo streams"))
            << "\n";
    // The seeded users have consecutive ids from 10001.
    for (int id = 10001; id < 10100; ++id) {
        const devserver::World::User* user = server.world()->user(QString::number(id));
        if (!user)
            break;
        if (user->phone.isEmpty())
            continue; // a bot
        // An anchor of the world plays one game in his room: its id and name.
        QString game;
        if (const devserver::World::Room* room = user->type == QLatin1String("1") ? server.world()->roomOf(user->id) : nullptr) {
            game = QStringLiteral(", game %1").arg(room->gameId);
            for (const devserver::World::Game& g : server.world()->games()) {
                if (g.id == room->gameId)
                    game += u' ' + g.name;
            }
        }
        out << "devserver: user " << user->id << " phone " << user->phone << " (" << user->nickname
            << (user->type == QLatin1String("1") ? ", anchor" : "") << game << ")\n";
    }
    const QJsonObject accounts = server.testAccounts();
    // The developer menus' accounts have no phone: those menus sign them in with their sessions.
    for (auto it = accounts.begin(); it != accounts.end(); ++it) {
        const QString id = it.value().toObject().value("id").toString();
        const devserver::World::User* user = server.world()->user(id);
        out << "devserver: test account " << it.key() << " user " << id << " ("
            << (user ? user->nickname : QString()) << (user && user->type == QLatin1String("1") ? ", anchor" : "")
            << "; no phone: signed in by the developer menus, app --dev-menu)\n";
    }
    out.flush();

    if (parser.isSet(writeConfig)) {
        // It carries the test accounts' session tokens: the user's alone from before anything is written.
        QSaveFile file(parser.value(writeConfig));
        if (file.open(QIODevice::WriteOnly) && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            file.write(QJsonDocument(server.appConfig()).toJson());
            file.commit();
        }
    }
    return app.exec();
}
