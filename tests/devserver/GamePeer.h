#pragma once
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "devserver/http/World.h"
#include "sfs/Client.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <memory>

namespace devservertest {

using testsupport::waitUntil;

// One user on the game link with the JSON of every extension reply it got ("error" replies as their
// command "s", code "c" and message "m").
struct Peer {
    QString name;
    QString token; // the session token of the HTTP side it logged in with
    sfs::Client client;
    QList<std::pair<QString, QJsonObject>> got;

    QStringList messages; // the texts of the public messages of its rooms

    explicit Peer(const QString& user) : name(user)
    {
        QObject::connect(&client, &sfs::Client::publicMessageReceived, &client,
                         [this](const sfs::User&, const QString& text, const sfs::Room&, const sfs::Object&) {
                             messages.append(text);
                         });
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
    // The public messages read as chat records (an empty object for a text that is none).
    QList<QJsonObject> chatRecords() const
    {
        QList<QJsonObject> out;
        for (const QString& text : messages)
            out.append(QJsonDocument::fromJson(text.toUtf8()).object());
        return out;
    }
    int count(const QString& command) const
    {
        int n = 0;
        for (const auto& g : got)
            n += g.first == command;
        return n;
    }
    bool waitFor(const QString& command, int n = 1)
    {
        return waitUntil([&] { return count(command) >= n; });
    }
    QJsonObject last(const QString& command) const
    {
        for (auto it = got.crbegin(); it != got.crend(); ++it) {
            if (it->first == command)
                return it->second;
        }
        return {};
    }
    // Every reply of one command, in the order they came.
    QList<QJsonObject> all(const QString& command) const
    {
        QList<QJsonObject> out;
        for (const auto& g : got) {
            if (g.first == command)
                out.append(g.second);
        }
        return out;
    }
    // The round messages in the order they came.
    QStringList rounds() const
    {
        static const QStringList kRound = {"startgame", "draw", "startbet", "endbet", "flop", "result"};
        QStringList out;
        for (const auto& g : got) {
            if (kRound.contains(g.first))
                out.append(g.first);
        }
        return out;
    }
    void send(const QString& command, const sfs::Object& params = sfs::Object(), bool inRoom = true)
    {
        client.sendExtensionRequest(command, params, inRoom ? client.lastJoinedRoomId() : -1);
    }
    void bet(const QString& bets)
    {
        sfs::Object p;
        p.putString("user_bets", bets);
        send(QStringLiteral("bet"), p);
    }
    // Stakes and waits for the answer; returns the refusal, empty when the stake was taken.
    QString placeBet(const QString& bets)
    {
        sfs::Object p;
        p.putString("user_bets", bets);
        return command(QStringLiteral("bet"), p);
    }
    // Sends a room command and waits until it is answered: its echo, or an "error"; returns the error's
    // message, empty when accepted.
    QString command(const QString& command, const sfs::Object& params = sfs::Object())
    {
        const int echoes = count(command);
        const int errors = count(QStringLiteral("error"));
        send(command, params);
        if (!waitUntil([&] { return count(command) > echoes || count(QStringLiteral("error")) > errors; }))
            return QStringLiteral("no answer");
        return count(QStringLiteral("error")) > errors ? last(QStringLiteral("error")).value("m").toString()
                                                       : QString();
    }
    // The anchor goes live in a game (the server answers "playgame"); false when no answer came.
    bool goLive(int gameId)
    {
        const int before = count(QStringLiteral("playgame"));
        sfs::Object live;
        live.putInt("game_id", gameId);
        send(QStringLiteral("startlive"), live, false);
        return waitFor(QStringLiteral("playgame"), before + 1);
    }
    // The viewer enters an anchor's room (the server answers "playgame"); false when no answer came.
    bool enter(const QString& anchorId)
    {
        const int before = count(QStringLiteral("playgame"));
        sfs::Object play;
        play.putLong("user_id", anchorId.toLongLong());
        send(QStringLiteral("playgame"), play, false);
        return waitFor(QStringLiteral("playgame"), before + 1);
    }
    // Sends a request and waits for its answer: everything sent to this user before it has come.
    bool sync()
    {
        const int before = count(QStringLiteral("reportuser"));
        send(QStringLiteral("reportuser"), sfs::Object(), false);
        return waitFor(QStringLiteral("reportuser"), before + 1);
    }
};

// A user of the devserver's world on its game server: connected, logged in with a fresh session (or the
// session of `token`, as the application does) and past "serverready"; nullptr when that fails.
inline std::unique_ptr<Peer> loginPeer(devserver::DevServer& server, const QString& user, const QString& token = {})
{
    auto p = std::make_unique<Peer>(user);
    QSignalSpy connected(&p->client, &sfs::Client::connected);
    p->client.connectToServer(QStringLiteral("127.0.0.1"), server.game()->port());
    if (!waitUntil([&] { return connected.count() == 1; }))
        return nullptr;
    sfs::Object params;
    p->token = token.isEmpty() ? server.world()->openSession(user) : token;
    params.putString("user_token", p->token);
    p->client.login(QStringLiteral("Games"), user, QString(), params);
    if (!p->waitFor(QStringLiteral("serverready")))
        return nullptr;
    return p;
}

} // namespace devservertest
