#include "RoundFixture.h"
#include "common/TestSupport.h"
#include "devserver/game/GameServer.h"
#include "devserver/http/World.h"

#include <QJsonDocument>
#include <QSignalSpy>

using testsupport::waitUntil;

namespace roundtest {

QList<int> cards(const char* text)
{
    static const QString kRanks = QStringLiteral("A23456789TJQK");
    static const QString kSuits = QStringLiteral("dchs");
    QList<int> out;
    for (const QString& card : QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts))
        out.append(int(kRanks.indexOf(card.at(0)) * 4 + kSuits.indexOf(card.at(1))));
    return out;
}

Peer::Peer(const QString& user) : name(user)
{
    QObject::connect(&client, &sfs::Client::extensionResponse, &client,
                     [this](const QString& command, const sfs::Object& p, int) {
                         QJsonObject data;
                         if (command == QLatin1String("error"))
                             data = {{"s", p.toString("s")}, {"c", p.toInt("c")}, {"m", p.toString("m")}};
                         else
                             data = QJsonDocument::fromJson(p.toString("s").toUtf8()).object();
                         got.append({command, data});
                     });
}

int Peer::count(const QString& command) const
{
    int n = 0;
    for (const auto& g : got)
        n += g.first == command;
    return n;
}

bool Peer::waitFor(const QString& command, int n)
{
    return waitUntil([&] { return count(command) >= n; });
}

QJsonObject Peer::last(const QString& command) const
{
    for (auto it = got.crbegin(); it != got.crend(); ++it) {
        if (it->first == command)
            return it->second;
    }
    return {};
}

QList<QJsonObject> Peer::all(const QString& command) const
{
    QList<QJsonObject> out;
    for (const auto& g : got) {
        if (g.first == command)
            out.append(g.second);
    }
    return out;
}

QStringList Peer::rounds() const
{
    static const QStringList kRound = {"startgame", "draw", "startbet", "endbet", "flop", "result"};
    QStringList out;
    for (const auto& g : got) {
        if (kRound.contains(g.first))
            out.append(g.first);
    }
    return out;
}

void Peer::send(const QString& command, const sfs::Object& params, bool inRoom)
{
    client.sendExtensionRequest(command, params, inRoom ? client.lastJoinedRoomId() : -1);
}

void Peer::bet(const QString& bets)
{
    sfs::Object p;
    p.putString("user_bets", bets);
    send(QStringLiteral("bet"), p);
}

QString Peer::placeBet(const QString& bets)
{
    sfs::Object p;
    p.putString("user_bets", bets);
    return command(QStringLiteral("bet"), p);
}

bool Peer::sync()
{
    const int before = count(QStringLiteral("reportuser"));
    send(QStringLiteral("reportuser"), sfs::Object(), false);
    return waitFor(QStringLiteral("reportuser"), before + 1);
}

QString Peer::command(const QString& command, const sfs::Object& params)
{
    const int echoes = count(command);
    const int errors = count(QStringLiteral("error"));
    send(command, params);
    if (!waitUntil([&] { return count(command) > echoes || count(QStringLiteral("error")) > errors; }))
        return QStringLiteral("no answer");
    return count(QStringLiteral("error")) > errors ? last(QStringLiteral("error")).value("m").toString() : QString();
}

void RoundFixture::startServer(const devserver::DevServer::Options& options)
{
    ASSERT_TRUE(server.start(options));
}

void RoundFixture::startServer()
{
    devserver::DevServer::Options options;
    options.openDemoLives = false;
    options.rounds.secondMs = 0;
    options.rounds.seed = 7;
    options.rounds.bigWinCoins = 1000;
    startServer(options);
}

devserver::World* RoundFixture::world()
{
    return server.world();
}

devserver::World::Game& RoundFixture::game()
{
    for (devserver::World::Game& g : world()->games()) {
        if (g.id == m_gameId)
            return g;
    }
    return world()->games().first();
}

std::unique_ptr<Peer> RoundFixture::login(const QString& user)
{
    auto p = std::make_unique<Peer>(user);
    QSignalSpy connected(&p->client, &sfs::Client::connected);
    p->client.connectToServer(QStringLiteral("127.0.0.1"), server.game()->port());
    if (!waitUntil([&] { return connected.count() == 1; }))
        return nullptr;
    sfs::Object params;
    const QString session = world()->openSession(user);
    m_tokens.insert(user, session);
    params.putString("user_token", session);
    p->client.login(QStringLiteral("Games"), user, QString(), params);
    if (!p->waitFor(QStringLiteral("serverready")))
        return nullptr;
    return p;
}

QString RoundFixture::token(const QString& user)
{
    auto it = m_tokens.find(user);
    if (it == m_tokens.end())
        it = m_tokens.insert(user, world()->openSession(user));
    return *it;
}

void RoundFixture::openRoom(const QString& anchorId, int gameId)
{
    m_anchorId = anchorId;
    m_gameId = gameId;
    anchor = login(anchorId);
    viewer = login(kViewer);
    ASSERT_TRUE(anchor && viewer);
    sfs::Object live;
    live.putInt("game_id", gameId);
    anchor->send(QStringLiteral("startlive"), live, false);
    ASSERT_TRUE(anchor->waitFor(QStringLiteral("playgame"), anchor->count(QStringLiteral("playgame")) + 1));
    join(*viewer);
}

void RoundFixture::join(Peer& p, const QString& anchorId)
{
    const int before = p.count(QStringLiteral("playgame"));
    sfs::Object play;
    play.putLong("user_id", anchorId.toLongLong());
    p.send(QStringLiteral("playgame"), play, false);
    ASSERT_TRUE(p.waitFor(QStringLiteral("playgame"), before + 1));
}

void RoundFixture::startBetting(int preSeconds)
{
    anchor->send(QStringLiteral("startgame"));
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("startgame"), viewer->count(QStringLiteral("startgame")) + 1));
    const int bets = viewer->count(QStringLiteral("startbet"));
    server.rounds()->advance(preSeconds);
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("startbet"), bets + 1));
}

} // namespace roundtest
