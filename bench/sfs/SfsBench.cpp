// Throughput and latency of the game-server protocol layer: encode and decode of a typical "playgame"
// reply and of a 200-entry object, small messages per second each way on one core, and the heartbeat
// round trip through a real loopback socket to the local game server.
#include "devserver/game/GameServer.h"
#include "devserver/game/MemoryGameWorld.h"
#include "sfs/Client.h"
#include "sfs/Codec.h"
#include "sfs/FrameReader.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace SfsBenchDetail {

using Clock = std::chrono::steady_clock;

// Each benchmark body adds a result to this volatile sink, so the compiler cannot drop the
// measured work as unused.
volatile qsizetype g_sink = 0;

// Runs body repeatedly for about a second; returns nanoseconds per call.
template <typename F>
double nsPerOp(F body, qint64 batch = 1)
{
    for (int i = 0; i < 1000; ++i)
        body(); // warm up
    // Calls are counted in steps of 1000 and the clock is read only after each step, which spreads
    // the clock's own cost; at least 1000 measured calls run even when one step takes over a
    // second.
    qint64 calls = 0;
    auto start = Clock::now();
    auto end = start;
    do {
        for (int i = 0; i < 1000; ++i)
            body();
        calls += 1000;
        end = Clock::now();
    } while (end - start < std::chrono::seconds(1));
    // With a batch, one call handles batch messages, so this gives the time per message: 1.2e9 ns
    // over 3000 calls of 10000 messages is 40 ns.
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count()) / double(calls * batch);
}

// Wraps a JSON text as the string "s" of the payload object "p", beside the command "c" and an "r"
// of 3.
sfs::Message extensionReply(const QString& command, const QString& json)
{
    sfs::Message m;
    m.controller = sfs::Message::kExtensionController;
    m.action = sfs::Message::kCallExtension;
    sfs::Object p;
    p.putString("s", json);
    m.params.putString("c", command);
    m.params.putInt("r", 3);
    m.params.putObject("p", std::move(p));
    return m;
}

// Ten bet entries and five leaderboard entries inside one object, printed as compact JSON.
QString playGameJson()
{
    QJsonArray bets;
    for (int i = 0; i < 10; ++i) {
        bets.append(QJsonObject{{QStringLiteral("user_id"), QString::number(20000 + i)},
                                {QStringLiteral("user_bets"), QStringLiteral("1#100,2#200,3#500")}});
    }
    QJsonArray ranks;
    for (int i = 0; i < 5; ++i) {
        ranks.append(QJsonObject{{QStringLiteral("user_id"), QString::number(30000 + i)},
                                 {QStringLiteral("user_name"), QStringLiteral("玩家%1").arg(i)},
                                 {QStringLiteral("user_icon"), QStringLiteral("http://127.0.0.1/avatar/%1.png").arg(i)},
                                 {QStringLiteral("user_chips"), 12345 * (i + 1)}});
    }
    QJsonObject o{{QStringLiteral("game_id"), 1002},   {QStringLiteral("live_id"), QStringLiteral("88")},
                  {QStringLiteral("status"), 2},       {QStringLiteral("card_index"), 3},
                  {QStringLiteral("left_time"), 12},   {QStringLiteral("is_baned"), false},
                  {QStringLiteral("start_time"), 1700000000}, {QStringLiteral("bet_info"), bets},
                  {QStringLiteral("leaderboard_list"), ranks}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Keys key_1000 to key_1199 cycle through five value types by i % 5; the longs are shifted past 32
// bits (i = 4 gives 4 << 33 = 34359738368), and the bools alternate because i = 3, 8, 13… are odd
// and even in turn.
sfs::Object twoHundredEntries()
{
    sfs::Object o;
    o.reserve(200);
    for (int i = 0; i < 200; ++i) {
        std::string key = "key_" + std::to_string(1000 + i);
        switch (i % 5) {
        case 0: o.putInt(key, i * 37); break;
        case 1: o.putUtf8(key, "value number " + std::to_string(i)); break;
        case 2: o.putDouble(key, i * 1.25); break;
        case 3: o.putBool(key, i % 2); break;
        default: o.putLong(key, qint64(i) << 33); break;
        }
    }
    return o;
}

void codecFigures(const char* name, const sfs::Message& message)
{
    sfs::FrameOptions open;
    // Both limits are raised to 1 GiB, far above these frames' sizes.
    open.compressionThreshold = 1 << 30;
    open.maxMessageSize = 1 << 30;
    // Encoded once up front: its size is reported and the decoder reads this same frame on every
    // call.
    QByteArray frame = sfs::Codec::encodeFrame(message, open);
    QByteArray buffer;
    buffer.reserve(frame.size() * 2);
    double enc = nsPerOp([&] {
        // Emptied each time, so the buffer holds exactly one frame per encode.
        buffer.resize(0);
        sfs::Codec::appendFrame(buffer, message, open);
        g_sink = g_sink + buffer.size();
    });
    sfs::FrameReader reader;
    reader.setMaxFrameSize(1 << 30);
    double dec = nsPerOp([&] {
        // Each call feeds the whole frame, so next() always finds one complete frame and the
        // reader ends each call empty.
        reader.append(frame);
        reader.next();
        sfs::Message m;
        sfs::Codec::decodeMessage(reader.payload(), m);
        g_sink = g_sink + m.params.size();
    });
    // Bytes per nanosecond times 1e3 is MB/s: 1000 bytes encoded in 2000 ns gives 500 MB/s.
    std::printf("%-28s %6lld bytes  encode %8.0f ns (%6.0f MB/s)  decode %8.0f ns (%6.0f MB/s)\n", name,
                static_cast<long long>(frame.size()), enc, frame.size() / enc * 1e3, dec, frame.size() / dec * 1e3);
}

void smallMessageFigures()
{
    sfs::Message bet;
    bet.controller = sfs::Message::kExtensionController;
    bet.action = sfs::Message::kCallExtension;
    sfs::Object p;
    p.putString("user_bets", QStringLiteral("1#100"));
    bet.params.putString("c", QStringLiteral("bet"));
    bet.params.putInt("r", 3);
    bet.params.putObject("p", p);

    // One timed call encodes 10000 identical frames into one stream; passing kBatch makes the
    // figure per message.
    const int kBatch = 10000;
    QByteArray stream;
    stream.reserve(kBatch * 64);
    double enc = nsPerOp(
        [&] {
            stream.resize(0);
            for (int i = 0; i < kBatch; ++i)
                sfs::Codec::appendFrame(stream, bet);
            g_sink = g_sink + stream.size();
        },
        kBatch);
    // All frames are identical, so this division gives each frame's exact size.
    qsizetype frameSize = stream.size() / kBatch;

    // Decoding as from a socket: 16 KiB reads, every frame decoded into a message.
    sfs::FrameReader reader;
    double dec = nsPerOp(
        [&] {
            // Slices end mid-frame; the reader keeps the partial frame until the next append
            // completes it, and the inner loop drains every complete frame after each append.
            for (qsizetype off = 0; off < stream.size(); off += 16384) {
                reader.append(QByteArrayView(stream).sliced(off, std::min<qsizetype>(16384, stream.size() - off)));
                while (reader.next() == sfs::FrameReader::Result::Frame) {
                    sfs::Message m;
                    sfs::Codec::decodeMessage(reader.payload(), m);
                    g_sink = g_sink + m.action;
                }
            }
        },
        kBatch);
    // 1e3 divided by the nanoseconds per message is millions per second: 50 ns gives 20 M msg/s.
    std::printf("small message (%lld-byte frame) encode %.0f ns = %.2f M msg/s; decode %.0f ns = %.2f M msg/s\n",
                static_cast<long long>(frameSize), enc, 1e3 / enc, dec, 1e3 / dec);
}

void heartbeatFigures()
{
    devserver::GameServer server;
    // The client logs in below with this same user id and token.
    server.memoryWorld()->addUser(QStringLiteral("10001"), QStringLiteral("tok"));
    server.start();
    sfs::Client client;
    QEventLoop loop;
    bool ready = false;
    // If the connection fails, no login is sent and only the 5 s timer ends the wait, leaving
    // ready false.
    QObject::connect(&client, &sfs::Client::connected, &loop, [&](bool ok) {
        sfs::Object params;
        params.putString("user_token", QStringLiteral("tok"));
        if (ok)
            client.login(QStringLiteral("Games"), QStringLiteral("10001"), QString(), params);
    });
    // The same loop serves login and every heartbeat: it quits on the login's serverready and on
    // each keepconnection reply.
    QObject::connect(&client, &sfs::Client::extensionResponse, &loop, [&](const QString& cmd) {
        if (cmd == QLatin1String("serverready"))
            ready = true;
        if (cmd == QLatin1String("serverready") || cmd == QLatin1String("keepconnection"))
            loop.quit();
    });
    // Fires once and bounds only the login wait; the heartbeat loops rely on the replies alone.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    client.connectToServer(QStringLiteral("127.0.0.1"), server.port());
    loop.exec();
    if (!ready) {
        std::printf("heartbeat: login failed\n");
        return;
    }
    std::vector<double> us;
    for (int i = 0; i < 3000; ++i) {
        QElapsedTimer t;
        t.start();
        client.sendExtensionRequest(QStringLiteral("keepconnection"));
        // Blocks until the reply quits the loop; since client and server share this thread, each
        // sample includes both sides' work.
        loop.exec();
        us.push_back(double(t.nsecsElapsed()) / 1e3);
    }
    // Sorted so the median and p99 are plain indexes: with 3000 samples, 1500 and 2970.
    std::sort(us.begin(), us.end());
    std::printf("heartbeat round trip over loopback (client and server on one thread, %zu samples): "
                "median %.1f us, p99 %.1f us\n",
                us.size(), us[us.size() / 2], us[us.size() * 99 / 100]);
}

} // namespace SfsBenchDetail

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    using namespace SfsBenchDetail;
    sfs::Message playgame = extensionReply(QStringLiteral("playgame"), playGameJson());
    codecFigures("playgame reply", playgame);
    sfs::Message big;
    big.controller = sfs::Message::kExtensionController;
    big.action = sfs::Message::kCallExtension;
    big.params.putString("c", QStringLiteral("big"));
    big.params.putObject("p", twoHundredEntries());
    codecFigures("200-entry object", big);
    smallMessageFigures();
    heartbeatFigures();
    return 0;
}
