#pragma once
#include "devserver/DevServer.h"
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

// One user on the game link with the JSON of every extension reply it got ("error" replies as their
// command "s", code "c" and message "m").
struct Peer {
    QString name;
    sfs::Client client;
    QList<std::pair<QString, QJsonObject>> got;

    explicit Peer(const QString& user);
    int count(const QString& command) const;
    bool waitFor(const QString& command, int n = 1);
    QJsonObject last(const QString& command) const;
    // Every reply of one command, in the order they came.
    QList<QJsonObject> all(const QString& command) const;
    // The round messages in the order they came.
    QStringList rounds() const;
    void send(const QString& command, const sfs::Object& params = sfs::Object(), bool inRoom = true);
    void bet(const QString& bets);
    // Stakes and waits for the answer; returns the refusal, empty when the stake was taken.
    QString placeBet(const QString& bets);
    // Sends a request and waits for its answer: everything sent to this user before it has come.
    bool sync();
    // Sends an anchor's round command and waits until it is answered: its echo to the room, or an
    // "error"; returns the error's message, empty when accepted.
    QString command(const QString& command, const sfs::Object& params = sfs::Object());
};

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
