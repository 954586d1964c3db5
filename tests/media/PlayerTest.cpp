#include "MediaTestSupport.h"
#include "common/TestSupport.h"
#include "media/Player.h"
#include "media/Publisher.h"
#include "media/TestPicture.h"

#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using media::Player;
using testsupport::waitUntil;

// One ffmpeg feed for the suite: rtmp://.../live/feed, also served as HLS by nginx; and a short FLV
// file served over HTTP.
class PlayerFeed : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        auto& server = mediatest::server();
        s_feed = new QProcess;
        mediatest::startFeed(*s_feed, server.rtmpUrl(QStringLiteral("feed")));
        // The HLS playlist appears once the first fragment is complete; by then RTMP plays too.
        s_ready = waitUntil([&] { return QFile::exists(server.hlsPlaylistPath(QStringLiteral("feed"))); }, 10000);

        QProcess clip;
        clip.start(QStringLiteral("ffmpeg"),
                   {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                    QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                    QStringLiteral("testsrc2=size=320x240:rate=25:duration=2"), QStringLiteral("-c:v"),
                    QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                    QStringLiteral("-g"), QStringLiteral("25"), server.recordDir() + QStringLiteral("/clip.flv")});
        clip.waitForFinished(20000);
    }
    static void TearDownTestSuite()
    {
        s_feed->kill();
        s_feed->waitForFinished(3000);
        delete s_feed;
        s_feed = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_ready) << "the ffmpeg feed did not reach nginx"; }

    static inline QProcess* s_feed = nullptr;
    static inline bool s_ready = false;
};

struct Source {
    const char* name;
    QString (*url)();
};

class PlayerSources : public PlayerFeed, public ::testing::WithParamInterface<Source> {};

TEST_P(PlayerSources, CachesThenPlaysDecodedPictures)
{
    Player player;
    player.setUrl(GetParam().url());
    QSignalSpy states(&player, &Player::stateChanged);
    QSignalSpy frames(&player, &Player::frameReady);
    QSignalSpy errors(&player, &Player::stoppedWithError);
    player.start();
    ASSERT_TRUE(waitUntil([&] { return player.state() == Player::State::Playing; }, 8000))
        << (errors.isEmpty() ? std::string() : errors.at(0).at(0).toString().toStdString());
    ASSERT_GE(states.count(), 2);
    EXPECT_EQ(states.at(0).at(0).value<Player::State>(), Player::State::Caching);
    EXPECT_EQ(states.at(1).at(0).value<Player::State>(), Player::State::Playing);
    ASSERT_TRUE(waitUntil([&] { return frames.count() >= 3; }));
    const QImage picture = frames.last().at(0).value<QImage>();
    EXPECT_EQ(picture.size(), QSize(320, 240));
    EXPECT_GT(mediatest::spread(picture), 20.0); // a test pattern, not a blank picture
    EXPECT_EQ(player.currentFrame().size(), QSize(320, 240));
    player.stop();
    EXPECT_EQ(player.state(), Player::State::Stopped);
    EXPECT_EQ(errors.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Feed, PlayerSources,
    ::testing::Values(Source{"rtmp", [] { return mediatest::server().rtmpUrl(QStringLiteral("feed")); }},
                      Source{"hls", [] { return mediatest::server().hlsUrl(QStringLiteral("feed")); }},
                      Source{"httpflv", [] { return mediatest::server().recordUrl(QStringLiteral("clip.flv")); }}),
    [](const ::testing::TestParamInfo<Source>& info) { return std::string(info.param.name); });

TEST_F(PlayerFeed, ServerDroppingThePlayerStopsItWithAnError)
{
    Player player;
    player.setUrl(mediatest::server().rtmpUrl(QStringLiteral("feed")));
    QSignalSpy errors(&player, &Player::stoppedWithError);
    player.start();
    ASSERT_TRUE(waitUntil([&] { return player.state() == Player::State::Playing; }, 8000));
    int dropped = 0;
    ASSERT_TRUE(mediatest::server().dropPlayers(QStringLiteral("feed"), QStringLiteral("live"), &dropped));
    EXPECT_GE(dropped, 1);
    ASSERT_TRUE(waitUntil([&] { return errors.count() == 1; }, 3000));
    EXPECT_FALSE(errors.at(0).at(0).toString().isEmpty());
    EXPECT_EQ(player.state(), Player::State::Stopped);
}

TEST_F(PlayerFeed, EndOfAFileIsAStopWithAnError)
{
    Player player;
    player.setUrl(mediatest::server().recordUrl(QStringLiteral("clip.flv")));
    QSignalSpy errors(&player, &Player::stoppedWithError);
    QSignalSpy frames(&player, &Player::frameReady);
    player.start();
    // Two seconds of pictures, shown at their pace, then the end.
    ASSERT_TRUE(waitUntil([&] { return errors.count() == 1; }, 6000));
    EXPECT_GE(frames.count(), 25);
    EXPECT_EQ(player.state(), Player::State::Stopped);
}

TEST(Player, UnreachableStreamStopsWithAnError)
{
    Player player;
    player.setUrl(QStringLiteral("rtmp://127.0.0.1:1/live/none"));
    QSignalSpy errors(&player, &Player::stoppedWithError);
    QSignalSpy frames(&player, &Player::frameReady);
    player.start();
    EXPECT_EQ(player.state(), Player::State::Caching);
    ASSERT_TRUE(waitUntil([&] { return errors.count() == 1; }));
    EXPECT_EQ(frames.count(), 0);
    EXPECT_EQ(player.state(), Player::State::Stopped);
}

// Our publisher to our player through nginx: the picture that arrives is the one that was captured
// (its stamp reads back), at the published size; the publisher previews the same picture.
TEST(PublishAndPlay, PlayerShowsThePublishedPicture)
{
    const QString name = QStringLiteral("roundtrip");
    Player player;
    player.setUrl(mediatest::server().rtmpUrl(name));
    QSignalSpy frames(&player, &Player::frameReady);
    player.start(); // waits for the publisher: nginx keeps idle streams
    ASSERT_TRUE(waitUntil([&] { return mediatest::server().hasStream(name); }));

    media::Publisher publisher;
    publisher.setSource(media::Publisher::Source::TestPicture);
    publisher.setEncodingPreset(3);
    publisher.setBeauty({true, 0.5f, 0.3f, 0.2f});
    publisher.setStreamDescription(mediatest::description(name));
    QSignalSpy previews(&publisher, &media::Publisher::previewFrame);
    ASSERT_TRUE(publisher.start());

    ASSERT_TRUE(waitUntil([&] { return frames.count() >= 5; }, 8000));
    ASSERT_GE(previews.count(), 1);
    EXPECT_EQ(previews.last().at(0).value<QImage>().size(), QSize(480, 800));
    EXPECT_TRUE(media::TestPicture::readStamp(previews.last().at(0).value<QImage>()).has_value());
    const QImage picture = frames.last().at(0).value<QImage>();
    EXPECT_EQ(picture.size(), QSize(480, 800));
    EXPECT_TRUE(media::TestPicture::readStamp(picture).has_value());
    EXPECT_EQ(player.state(), Player::State::Playing);
}

} // namespace
