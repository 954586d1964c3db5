#pragma once
#include <QHash>
#include <QList>
#include <QObject>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <memory>

#include "devserver/http/World.h"

class QTimer;

namespace devserver {

class GameServer;
class RoundEngine;
class WorldBot;
class DemoStream;

// The local world that keeps the game server's rooms alive: the demo anchors (two in each game, so a viewer
// can page between them) are live with no session of their own, each with a looping clip streamed to the
// RTMP server under his room's stream name; bot viewers come and go between the live rooms, chat, bet in
// the rounds and now and then send a gift. Viewer counts move with them.
//
// A person (or a test) who logs in as a demo anchor and starts his live takes the room over: his clip
// stops, so his own stream can be published under the same name, and two bots come to watch at once. Once
// his live has ended and his account has left the game server, the demo live comes back after a while.
//
// Time runs on a clock of world seconds: real time (secondMs per second) or stepped by advance(). What the
// bots do is drawn from a seeded random generator; the controls below make a bot act at once.
class LiveWorld : public QObject {
    Q_OBJECT
public:
    struct Options {
        // Real milliseconds per world second; 0 stops the clock (advance() steps it).
        int secondMs = 1000;
        // Bot viewers; at the start they are spread over the demo rooms.
        int bots = 20;
        // Demo anchors stream their clips (<clipDir>/<anchor id>.flv) to the world's RTMP base.
        bool streams = false;
        QString clipDir;             // empty: "world/clips" beside the running program
        // Ranges, in world seconds, of the bots' habits.
        int chatMin = 8, chatMax = 40;        // between two lines of one bot
        int stayMin = 60, stayMax = 600;      // in one room
        int awayMin = 5, awayMax = 45;        // between two rooms
        int betChance = 15;                   // percent per second while betting is open
        int giftChancePerMille = 10;          // per second in a room
        int largeGiftPercent = 30;            // of the gifts sent, the share of the expensive ones
        int watchersOfNewLive = 2;            // bots that come at once when a person goes live
        int reopenSeconds = 10;               // a demo live comes back this long after the anchor left
        quint32 seed = 0;                     // 0 seeds from the system
    };

    LiveWorld(World* world, GameServer* server, RoundEngine* rounds, QObject* parent = nullptr);
    ~LiveWorld() override;

    // Starts the clock, the bots (logging in to the game server at host:port) and the demo streams.
    bool start(const Options& options, const QString& gameHost, int gamePort, const QString& zone);
    void stop();
    bool isRunning() const { return m_running; }
    const Options& options() const { return m_options; }

    void advance(int seconds = 1);

    // The demo anchors' ids, in the games' order.
    QStringList demoAnchors() const;
    // The clip of a demo anchor, and whether his stream is publishing now.
    QString clipOf(const QString& anchorId) const;
    bool isStreaming(const QString& anchorId) const;
    DemoStream* streamOf(const QString& anchorId) const;

    // Bots logged in so far, and the ids of those in an anchor's room.
    int readyBots() const;
    // Every bot is logged in and in the room it is heading for, if any.
    bool isSettled() const;
    QStringList botsIn(const QString& anchorId) const;
    // A bot enters the anchor's room now (an idle one, else one from the busiest other room); its id, or
    // empty when there is none.
    QString botJoin(const QString& anchorId);
    // A bot in the anchor's room leaves it now; its id, or empty.
    QString botLeave(const QString& anchorId);
    // A bot in the room says a line now (a random one when text is empty); false when no bot is there.
    bool botSay(const QString& anchorId, const QString& text = QString());
    // A bot in the room sends a gift of the world now (the bots take turns; one short of coins gets them);
    // false when no bot is there or the world has no such gift.
    bool botGift(const QString& anchorId, int giftId);

Q_SIGNALS:
    void botsReady();
    void streamPublishing(const QString& anchorId);

private:
    struct Anchor {
        QString id;
        int gameId = 0;
        bool demoLive = false;      // live with no session (the world's own live)
        int downFor = 0;            // world seconds since the live ended with the account away
        DemoStream* stream = nullptr;
    };

    void tick();
    void onLiveChanged(const QString& roomName, const QString& anchor, int gameId, bool live);
    void setDemoLive(Anchor& a, bool live);
    void tickAnchor(Anchor& a);
    void tickBot(WorldBot& bot);
    void botEnters(WorldBot& bot, const QString& anchorId);
    void botLeaves(WorldBot& bot);
    void sendGift(WorldBot& bot, const World::Gift& gift);
    void chat(WorldBot& bot, const QString& text);
    bool isLiveRoom(const QString& anchorId) const;
    QStringList liveAnchors() const;
    int range(int low, int high);
    WorldBot* idleBot() const;
    void makeBots();

    World* m_world;
    GameServer* m_server;
    RoundEngine* m_rounds;
    Options m_options;
    QTimer* m_timer;
    QRandomGenerator m_random;
    QList<Anchor> m_anchors;
    QList<WorldBot*> m_bots;
    int m_nextGiver = 0;
    QString m_host;
    int m_port = 0;
    QString m_zone;
    bool m_running = false;
    bool m_announcedReady = false;
};

} // namespace devserver
