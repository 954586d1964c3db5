#pragma once
#include "devserver/DevServer.h"
#include "devserver/GamePeer.h"
#include "devserver/game/Round.h"
#include "devserver/http/World.h"
#include "sfs/Client.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace roundtest {

// Card ids from a text such as "As Td 3h": rank A 2-9 T J Q K, suit d c h s.
QList<int> cards(const char* text);

using devservertest::Peer;

// The devserver with both sides on free ports and the rounds' clock stepped by hand; an anchor of the
// seeded world goes live and a viewer joins his room.
class RoundFixture : public ::testing::Test {
protected:
    static inline const QString kViewer = QStringLiteral("10006");

    // Starts the servers (demo lives closed unless asked for).
    void startServer(const devserver::DevServer::Options& options);
    void startServer();

    std::unique_ptr<Peer> login(const QString& user);
    // The user's session token: the one his game link logged in with, else a new session's. A new
    // session would end his game session, as a newer login does.
    QString token(const QString& user);
    // `anchorId` goes live in `gameId` and the viewer joins; both got their "playgame".
    void openRoom(const QString& anchorId, int gameId);
    // `p` (re)joins the room (of `anchorId`) and got its "playgame".
    void join(Peer& p) { join(p, m_anchorId); }
    void join(Peer& p, const QString& anchorId);
    // The anchor starts a round and the clock runs through `preSeconds` into the betting window.
    void startBetting(int preSeconds = 3);

    QString roomName() const { return QStringLiteral("live_") + m_anchorId; }
    const devserver::Round* round() { return server.rounds()->round(roomName()); }
    devserver::World* world();
    devserver::World::Game& game();

    devserver::DevServer server;
    std::unique_ptr<Peer> anchor;
    std::unique_ptr<Peer> viewer;

private:
    QHash<QString, QString> m_tokens;
    QString m_anchorId;
    int m_gameId = 0;
};

} // namespace roundtest
