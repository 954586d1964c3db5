#pragma once
// The other side of a room test: the devserver with its live world on free loopback ports. The demo
// anchors (10001 to 10005 and 10007 to 10011, two in each game) are live on the game server and bot viewers sit in their
// rooms; with streams on, node-media-server runs too and every demo anchor streams his clip to it, so a
// room's rtmp_url plays. The world's and the rounds' clocks are stepped by the test (world().advance(),
// server().rounds()->advance()) unless a real-time second is asked for.
//
//     testsupport::LiveWorldFixture fixture;
//     ASSERT_TRUE(fixture.start({.streams = true})) << fixture.error();
//     fixture.server().http()->apiBaseUrl() ...; fixture.world().botSay("10001");
#include "common/DevServerOptions.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "devserver/LiveWorld.h"
#include "rtmp/RtmpServer.h"

#include <QString>
#include <memory>

namespace testsupport {

struct LiveWorldOptions {
    bool streams = false;   // node-media-server and the demo streams (a second or two more to start)
    int bots = 10;          // one in each demo room at the start
    int secondMs = 0;       // real milliseconds per second of the world's and the rounds' clocks; 0: stepped
    quint32 seed = 1;
    int betChance = 15;     // percent per second that a bot in a room stakes while betting is open
    bool shortPhases = false; // the devserver's short betting windows and reveals
};

class LiveWorldFixture {
public:
    using Options = LiveWorldOptions;
    // Ten demo streams and node start together: on a loaded machine that takes a while (the wait ends as
    // soon as every stream publishes).
    static constexpr int kStreamsWaitMs = 60000;

    ~LiveWorldFixture() { stop(); }

    // True once the servers listen, every bot is logged in and in its room and (with streams) every demo
    // stream publishes.
    bool start() { return start(Options()); }
    bool start(const Options& options)
    {
        devserver::DevServer::Options o = devServerOptions();
        if (options.streams) {
            m_rtmp = std::make_unique<media::testing::RtmpServer>(media::testing::RtmpServer::Kind::NodeMedia);
            if (!m_rtmp->start())
                return fail(QStringLiteral("RTMP server: ") + m_rtmp->errorString());
            o.rtmpBase = QStringLiteral("rtmp://%1/live").arg(m_rtmp->rtmpHost());
        }
        o.rounds.secondMs = options.secondMs;
        o.rounds.seed = options.seed;
        o.shortPhases = options.shortPhases;
        o.liveWorld = true;
        o.world.secondMs = options.secondMs;
        o.world.bots = options.bots;
        o.world.streams = options.streams;
        o.world.seed = options.seed;
        o.world.betChance = options.betChance;
        m_server = std::make_unique<devserver::DevServer>();
        if (!m_server->start(o))
            return fail(QStringLiteral("the devserver could not listen"));
        devserver::LiveWorld* w = m_server->live();
        if (!waitUntil([w] { return w->isSettled(); }, 10000))
            return fail(QStringLiteral("bots logged in: %1 of %2").arg(w->readyBots()).arg(options.bots));
        if (options.streams && !waitUntil([w] {
                for (const QString& a : w->demoAnchors()) {
                    if (!w->isStreaming(a))
                        return false;
                }
                return true;
            }, kStreamsWaitMs))
            return fail(QStringLiteral("the demo streams did not start (clips in %1)").arg(w->options().clipDir));
        return true;
    }

    void stop()
    {
        m_server.reset();
        m_rtmp.reset();
    }

    devserver::DevServer& server() { return *m_server; }
    devserver::LiveWorld& world() { return *m_server->live(); }
    // The RTMP server (with streams only).
    media::testing::RtmpServer* rtmp() const { return m_rtmp.get(); }
    QString error() const { return m_error; }

private:
    bool fail(const QString& why)
    {
        m_error = why;
        return false;
    }

    std::unique_ptr<media::testing::RtmpServer> m_rtmp;
    std::unique_ptr<devserver::DevServer> m_server;
    QString m_error;
};

} // namespace testsupport
