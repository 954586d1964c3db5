/*
 * Test helpers that start the devserver with demo lives closed and a fixed seed, log peers in
 * while caching their session tokens, open an anchor's live with the viewer joined, and drive a
 * round into its betting window. openRoom has to run before the one-argument join, game() and
 * startBetting, because it sets the anchor and game ids and creates the anchor and viewer peers
 * those helpers use.
 */
#include "RoundFixture.h"
#include "common/TestSupport.h"
#include "devserver/game/GameServer.h"
#include "devserver/http/World.h"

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
    // If no game matches, for example before openRoom has set m_gameId, the first game is
    // returned.
    return world()->games().first();
}

std::unique_ptr<Peer> RoundFixture::login(const QString& user)
{
    std::unique_ptr<Peer> p = devservertest::loginPeer(server, user);
    if (p)
        m_tokens.insert(user, p->token);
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
    // The wait expects one more "playgame" than the anchor already has, so a live reopened by the
    // same peer still waits for a fresh reply.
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
    // The count is taken before advancing, so the wait needs a new "startbet" and an earlier
    // round's message cannot satisfy it.
    const int bets = viewer->count(QStringLiteral("startbet"));
    server.rounds()->advance(preSeconds);
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("startbet"), bets + 1));
}

} // namespace roundtest
