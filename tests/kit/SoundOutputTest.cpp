// The sound outputs against a real sound server: a private PulseAudio daemon with a null sink, started,
// killed and started again by the test: the sound effects', and a stream's sound played through the media
// module. Every other test runs with sounds off.
#include "common/TestSupport.h"
#include "kit/SoundPlayer.h"
#include "kit/module/PulseSoundOutput.h"
#include "media/MediaFactory.h"
#include "media/MediaModule.h"
#include "media/StreamPlayer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace SoundOutputTestCases {

constexpr const char* kSink = "test_sink";

// A PulseAudio daemon of the test's own: its own folders, one null sink, a socket in a temporary folder.
class PulseServer {
public:
    explicit PulseServer(const QString& dir) : m_dir(dir)
    {
        for (const char* sub : {"home", "runtime", "config"})
            QDir(dir).mkpath(sub);
        QFile::setPermissions(m_dir + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ~PulseServer() { kill(); }

    QString address() const { return "unix:" + m_dir + "/native"; }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_dir + "/home");
        env.insert("XDG_RUNTIME_DIR", m_dir + "/runtime");
        env.insert("XDG_CONFIG_HOME", m_dir + "/config");
        env.insert("PULSE_SERVER", address());
        env.remove("DISPLAY");
        return env;
    }

    // Starts the daemon and waits until it answers; false (with its log) when it does not.
    bool start(std::string& log)
    {
        m_daemon = std::make_unique<QProcess>();
        m_daemon->setProcessEnvironment(environment());
        m_daemon->setProcessChannelMode(QProcess::MergedChannels);
        m_daemon->start("pulseaudio",
                        {"--daemonize=no", "--exit-idle-time=-1", "-n", "--use-pid-file=no", "--disallow-exit",
                         "--log-target=stderr", QStringLiteral("--load=module-null-sink sink_name=%1").arg(kSink),
                         "--load=module-native-protocol-unix auth-anonymous=1 socket=" + m_dir + "/native"});
        const bool up = m_daemon->waitForStarted(30000) && testsupport::waitUntil([&] {
            return m_daemon->state() == QProcess::Running && pactl({"info"}).contains(kSink);
        }, 30000);
        if (!up)
            log = m_daemon->readAll().toStdString();
        return up;
    }

    // The hardest way to lose a server: no goodbye to its clients.
    void kill()
    {
        if (!m_daemon)
            return;
        m_daemon->kill();
        m_daemon->waitForFinished(30000);
        m_daemon.reset();
    }

    QString pactl(const QStringList& arguments) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start("pactl", arguments);
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // The streams playing into the server.
    int streams() const { return int(pactl({"list", "short", "sink-inputs"}).split('\n', Qt::SkipEmptyParts).size()); }
    // Those of them that carry a stream's sound (named "video", in the video role).
    int videoStreams() const
    {
        const QString inputs = pactl({"list", "sink-inputs"});
        const int named = int(inputs.count(QStringLiteral("media.name = \"video\"")));
        return named == int(inputs.count(QStringLiteral("media.role = \"video\""))) ? named : -1;
    }

private:
    QString m_dir;
    std::unique_ptr<QProcess> m_daemon;
};

// Records the null sink's monitor: what reached the sink.
class SinkRecorder {
public:
    explicit SinkRecorder(const PulseServer& server)
    {
        m_parec.setProcessEnvironment(server.environment());
        QObject::connect(&m_parec, &QProcess::readyReadStandardOutput, [this] { read(); });
        m_parec.start("parec", {QStringLiteral("--device=%1.monitor").arg(kSink), "--format=s16le", "--rate=44100",
                                "--channels=2", "--latency-msec=20"});
    }
    ~SinkRecorder()
    {
        m_parec.kill();
        m_parec.waitForFinished(30000);
    }

    // Whether a sample louder than a whisper has come.
    bool heard() const { return m_heard; }

private:
    void read()
    {
        m_pending += m_parec.readAllStandardOutput();
        const qsizetype whole = m_pending.size() - m_pending.size() % 2;
        for (qsizetype i = 0; i < whole && !m_heard; i += 2)
            m_heard = std::abs(qFromLittleEndian<qint16>(m_pending.constData() + i)) > 1000;
        m_pending.remove(0, whole);
    }

    QProcess m_parec;
    QByteArray m_pending;
    bool m_heard = false;
};

// A game at its busiest: an effect every 15 ms, bursts of one effect started 20 times at once, the wheel's
// music now and then.
class Soundtrack {
public:
    Soundtrack()
    {
        m_timer.setInterval(15);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start();
    }

    int ticks() const { return m_ticks; }
    std::function<void(int tick)> onTick;

private:
    void tick()
    {
        static const char* const kSounds[] = {
            "DealSound.mp3", "FightingSound.mp3", "BeginGuessSound.mp3", "GuessSuccessSound.mp3",
            "GuessNoSound.mp3", "FlyGoldSound.mp3", "FlushSound.mp3", "FlyGoldSeriaSound.mp3",
            "SportsCarSound.mp3", "ShipSound.mp3", "WaterSound.mp3", "RoseSound.mp3", "RedPocketSound.mp3",
            "RingSound.mp3"};
        kit::SoundPlayer& player = kit::SoundPlayer::shared();
        const int n = m_ticks++;
        player.playEffect(kSounds[n % std::size(kSounds)]);
        if (n % 10 == 0) {
            for (int i = 0; i < 20; ++i)
                player.playEffect("FlyGoldSound.mp3");
        }
        if (n % 100 == 0)
            player.playMusic("SpinSound.mp3");
        if (onTick)
            onTick(n);
    }

    QTimer m_timer;
    int m_ticks = 0;
};

class SoundOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("pulseaudio").isEmpty())
            GTEST_SKIP() << "no pulseaudio program to try the sound output with (scripts/setup installs it)";
        ASSERT_FALSE(QStandardPaths::findExecutable("pactl").isEmpty()) << "pulseaudio-utils (scripts/setup)";
        ASSERT_TRUE(m_dir.isValid());
        m_server = std::make_unique<PulseServer>(m_dir.path());
        m_saved = {{"DISABLE_SOUND", qgetenv("DISABLE_SOUND"), qEnvironmentVariableIsSet("DISABLE_SOUND")},
                   {"PULSE_SERVER", qgetenv("PULSE_SERVER"), qEnvironmentVariableIsSet("PULSE_SERVER")}};
        qunsetenv("DISABLE_SOUND");
        qputenv("PULSE_SERVER", m_server->address().toUtf8());
    }

    void TearDown() override
    {
        kit::SoundPlayer::shared().stopAll();
        for (const Saved& s : m_saved) {
            if (s.set)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
        m_server.reset();
    }

    struct Saved {
        const char* name;
        QByteArray value;
        bool set;
    };
    QTemporaryDir m_dir;
    std::unique_ptr<PulseServer> m_server;
    QList<Saved> m_saved;
};

TEST_F(SoundOutputTest, ManyEffectsOverlapForSecondsThroughAServerThatGoesAndComesBack)
{
    kit::SoundPlayer& player = kit::SoundPlayer::shared();
    ASSERT_TRUE(player.isAudible());
    QSignalSpy played(&player, &kit::SoundPlayer::effectPlayed);
    std::string log;

    // No server yet: every sound is asked for and goes nowhere.
    {
        Soundtrack soundtrack;
        ASSERT_TRUE(testsupport::waitUntil([&] { return soundtrack.ticks() >= 30; }, 60000));
    }
    EXPECT_GE(played.count(), 30);

    // The server comes: seconds of overlapping effects reach its sink through one stream.
    ASSERT_TRUE(m_server->start(log)) << log;
    {
        SinkRecorder sink(*m_server);
        Soundtrack soundtrack;
        int streams = -1;
        soundtrack.onTick = [&](int tick) {
            if (tick == 100)
                streams = m_server->streams();
        };
        ASSERT_TRUE(testsupport::waitUntil([&] { return soundtrack.ticks() >= 200 && sink.heard(); }, 60000))
            << "ticks " << soundtrack.ticks() << ", heard " << sink.heard();
        EXPECT_EQ(streams, 1);
    }

    // Killed while sounds play, the server is gone for a while and comes back: the sounds come back.
    {
        Soundtrack soundtrack;
        soundtrack.onTick = [&](int tick) {
            if (tick == 20)
                m_server->kill();
        };
        ASSERT_TRUE(testsupport::waitUntil([&] { return soundtrack.ticks() >= 100; }, 60000));
        ASSERT_TRUE(m_server->start(log)) << log;
        SinkRecorder sink(*m_server);
        const int restartedAt = soundtrack.ticks();
        ASSERT_TRUE(testsupport::waitUntil([&] { return soundtrack.ticks() >= restartedAt + 100 && sink.heard(); },
                                           60000))
            << "heard " << sink.heard();
        EXPECT_EQ(m_server->streams(), 1);
    }

    // Stopped, the player lets the server go.
    player.stopAll();
    EXPECT_TRUE(testsupport::waitUntil([&] { return m_server->streams() == 0; }, 30000));
}

// A clip of a stream that lasts longer than the test: a small moving picture and a steady tone, in FLV as
// the rooms' streams come.
QString makeStreamClip(const QString& dir, std::string& log)
{
    const QString path = dir + "/stream.flv";
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                            "testsrc2=size=96x64:rate=10:duration=600", "-f", "lavfi", "-i",
                            "sine=frequency=440:sample_rate=44100:duration=600", "-c:v", "libx264", "-preset",
                            "ultrafast", "-g", "10", "-c:a", "aac", "-b:a", "48k", "-shortest", path});
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
        log = ffmpeg.readAll().toStdString();
        return {};
    }
    return path;
}

// A stream played in a room: pictures counted as they come.
struct RoomStream {
    explicit RoomStream(media::MediaFactory& factory, const QString& url) : player(factory.createPlayer())
    {
        player->frameReady = [this](const QImage&) { ++frames; };
        player->setUrl(url);
        player->start();
    }
    std::unique_ptr<media::StreamPlayer> player;
    int frames = 0;
};

TEST_F(SoundOutputTest, AStreamsSoundHasAStreamOfItsOwnThatComesBackWithTheServer)
{
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty())
        GTEST_SKIP() << "no ffmpeg program to make a stream with (scripts/setup installs it)";
    std::string log;
    const QString clip = makeStreamClip(m_dir.path(), log);
    ASSERT_FALSE(clip.isEmpty()) << log;
    media::MediaFactory* factory = media::MediaModule::factory();
    ASSERT_TRUE(factory) << media::MediaModule::errorString().toStdString();
    ASSERT_TRUE(m_server->start(log)) << log;
    const auto playsAndIsHeard = [&](RoomStream& room, SinkRecorder& sink) {
        const int frames = room.frames;
        return testsupport::waitUntil([&] {
            return room.player->state() == media::StreamPlayer::State::Playing && room.frames > frames + 5
                && m_server->videoStreams() == 1 && sink.heard();
        }, 60000);
    };

    auto room = std::make_unique<RoomStream>(*factory, clip);
    {
        SinkRecorder sink(*m_server);
        ASSERT_TRUE(playsAndIsHeard(*room, sink)) << "frames " << room->frames << ", video streams "
                                                  << m_server->videoStreams() << ", heard " << sink.heard();
    }
    // The stream's start woke the output before this.
    QElapsedTimer sinceStart;
    sinceStart.start();

    // Effects play beside it on a stream of theirs; stopping them leaves the stream's sound alone.
    kit::SoundPlayer& effects = kit::SoundPlayer::shared();
    effects.playEffect("SportsCarSound.mp3");
    EXPECT_TRUE(testsupport::waitUntil([&] { return m_server->streams() == 2; }, 30000)) << m_server->streams();
    effects.stopAll();
    EXPECT_TRUE(testsupport::waitUntil([&] { return m_server->streams() == 1; }, 30000)) << m_server->streams();
    EXPECT_EQ(m_server->videoStreams(), 1);

    // The server is killed while the stream plays: the pictures go on without it, and when it is back the
    // stream's sound is back on it.
    m_server->kill();
    const int framesWithoutServer = room->frames;
    ASSERT_TRUE(testsupport::waitUntil([&] { return room->frames > framesWithoutServer + 10; }, 60000));
    ASSERT_TRUE(m_server->start(log)) << log;
    {
        SinkRecorder sink(*m_server);
        ASSERT_TRUE(playsAndIsHeard(*room, sink)) << "frames " << room->frames << ", video streams "
                                                  << m_server->videoStreams() << ", heard " << sink.heard();
    }

    // The stream plays on past the time for which its start alone keeps the output trying to come back: it
    // is its sound, as it plays, that keeps the output woken. The server is killed then and comes back: the
    // stream's sound is back on it too.
    const qint64 pastTheStartsWakeMs = (kit::PulseSoundOutput::kKeepTryingSeconds + 2) * 1000;
    const int framesBefore = room->frames;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return sinceStart.elapsed() > pastTheStartsWakeMs && room->frames > framesBefore + 10;
    }, int(pastTheStartsWakeMs) + 60000)) << "frames " << room->frames;
    m_server->kill();
    const int framesAfterKill = room->frames;
    ASSERT_TRUE(testsupport::waitUntil([&] { return room->frames > framesAfterKill + 10; }, 60000));
    ASSERT_TRUE(m_server->start(log)) << log;
    {
        SinkRecorder sink(*m_server);
        ASSERT_TRUE(playsAndIsHeard(*room, sink)) << "frames " << room->frames << ", video streams "
                                                  << m_server->videoStreams() << ", heard " << sink.heard();
    }

    // The stream stops (the player tries again later, as a room does after an error): its stream leaves the
    // server; the server restarts meanwhile; playing again brings the sound back.
    room->player->stop();
    EXPECT_TRUE(testsupport::waitUntil([&] { return m_server->videoStreams() == 0; }, 30000));
    m_server->kill();
    ASSERT_TRUE(m_server->start(log)) << log;
    room->player->start();
    {
        SinkRecorder sink(*m_server);
        ASSERT_TRUE(playsAndIsHeard(*room, sink)) << "video streams " << m_server->videoStreams();
    }

    // The room is left, the server restarts, a later room plays: its sound is on the server.
    room.reset();
    EXPECT_TRUE(testsupport::waitUntil([&] { return m_server->videoStreams() == 0; }, 30000));
    m_server->kill();
    ASSERT_TRUE(m_server->start(log)) << log;
    room = std::make_unique<RoomStream>(*factory, clip);
    SinkRecorder sink(*m_server);
    ASSERT_TRUE(playsAndIsHeard(*room, sink)) << "video streams " << m_server->videoStreams();
    EXPECT_EQ(m_server->streams(), 1);
}

} // namespace SoundOutputTestCases
