#include "MediaTestSupport.h"
#include "common/TestSupport.h"
#include "media/Player.h"
#include "media/Publisher.h"
#include "media/TestPicture.h"
#include "common/CaseNames.h"

#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace PlayerTestCases {

using testsupport::PrintTo;

using media::Player;
using testsupport::waitUntil;

using mediatest::ServerKind;

// One ffmpeg feed for the suite on each server: rtmp://.../live/feed, also served as HLS by nginx and as
// live HTTP-FLV by the server that keeps the last group of pictures; and a short FLV file served over HTTP.
class PlayerFeed : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        auto& nginx = mediatest::server(ServerKind::Nginx);
        for (ServerKind kind : {ServerKind::Nginx, ServerKind::NodeMedia}) {
            auto* feed = new QProcess;
            mediatest::startFeed(*feed, mediatest::server(kind).rtmpUrl(QStringLiteral("feed")));
            s_feeds.push_back(feed);
        }
        // The HLS playlist appears once the first fragment is complete; by then the feeds play.
        s_ready = waitUntil([&] { return QFile::exists(nginx.hlsPlaylistPath(QStringLiteral("feed"))); }, 10000);

        QProcess clip;
        clip.start(QStringLiteral("ffmpeg"),
                   {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                    QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                    QStringLiteral("testsrc2=size=320x240:rate=25:duration=2"), QStringLiteral("-c:v"),
                    QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                    QStringLiteral("-g"), QStringLiteral("25"), nginx.recordDir() + QStringLiteral("/clip.flv")});
        clip.waitForFinished(20000);
    }
    static void TearDownTestSuite()
    {
        for (QProcess* feed : s_feeds) {
            feed->kill();
            feed->waitForFinished(3000);
            delete feed;
        }
        s_feeds.clear();
    }
    void SetUp() override { ASSERT_TRUE(s_ready) << "the ffmpeg feed did not reach nginx"; }

    static inline std::vector<QProcess*> s_feeds;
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
    ::testing::Values(
        Source{"nginx_rtmp", [] { return mediatest::server(ServerKind::Nginx).rtmpUrl(QStringLiteral("feed")); }},
        Source{"nginx_hls", [] { return mediatest::server(ServerKind::Nginx).hlsUrl(QStringLiteral("feed")); }},
        Source{"nms_rtmp", [] { return mediatest::server(ServerKind::NodeMedia).rtmpUrl(QStringLiteral("feed")); }},
        Source{"nms_httpflv", [] { return mediatest::server(ServerKind::NodeMedia).flvUrl(QStringLiteral("feed")); }}),
    testsupport::CaseNames());

// The pictures come at the size they are shown at, and at their own again when no size is asked.
TEST_F(PlayerFeed, PicturesComeScaledToCoverTheSizeAsked)
{
    Player player;
    player.setUrl(mediatest::server(ServerKind::NodeMedia).rtmpUrl(QStringLiteral("feed")));
    player.setPictureSize(QSize(100, 100));
    QImage last;
    QObject::connect(&player, &Player::frameReady, [&](const QImage& frame) { last = frame; });
    player.start();
    ASSERT_TRUE(waitUntil([&] { return last.size() == QSize(134, 100); }, 8000)) << last.width() << "x" << last.height();
    EXPECT_GT(mediatest::spread(last), 20.0);
    player.setPictureSize(QSize());
    EXPECT_TRUE(waitUntil([&] { return last.size() == QSize(320, 240); }, 15000));
    player.stop();
}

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
    ASSERT_TRUE(waitUntil([&] { return errors.count() == 1; }, 15000));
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
    ASSERT_TRUE(waitUntil([&] { return errors.count() == 1; }, 20000));
    EXPECT_GE(frames.count(), 25);
    EXPECT_EQ(player.state(), Player::State::Stopped);
}

TEST(Player, UnreachableStreamStopsWithAnError)
{
    Player player;
    player.setUrl(QStringLiteral("rtmp://%1/live/none").arg(testsupport::closedHost()));
    QSignalSpy errors(&player, &Player::stoppedWithError);
    QSignalSpy frames(&player, &Player::frameReady);
    player.start();
    EXPECT_EQ(player.state(), Player::State::Caching);
    ASSERT_TRUE(waitUntil([&] { return errors.count() == 1; }));
    EXPECT_EQ(frames.count(), 0);
    EXPECT_EQ(player.state(), Player::State::Stopped);
}

class PublishAndPlay : public ::testing::TestWithParam<ServerKind> {};

// Our publisher to our player through each server: the picture that arrives is the one that was captured
// (its stamp reads back), at the published size; the publisher previews the same picture.
TEST_P(PublishAndPlay, PlayerShowsThePublishedPicture)
{
    const QString name = QStringLiteral("roundtrip");
    Player player;
    player.setUrl(mediatest::server(GetParam()).rtmpUrl(name));
    QSignalSpy frames(&player, &Player::frameReady);
    player.start(); // waits for the publisher: the servers keep idle streams
    ASSERT_TRUE(mediatest::waitForWaitingPlayer(GetParam(), name));

    media::Publisher publisher;
    publisher.setSource(media::Publisher::Source::TestPicture);
    publisher.setEncodingPreset(3);
    publisher.setBeauty({true, 0.5f, 0.3f, 0.2f});
    publisher.setStreamDescription(mediatest::description(name, QStringLiteral("live"), GetParam()));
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

INSTANTIATE_TEST_SUITE_P(Servers, PublishAndPlay, ::testing::Values(ServerKind::Nginx, ServerKind::NodeMedia),
                         [](const auto& info) { return mediatest::kindName(info.param); });

// A server that keeps the last group of pictures starts a joining player with pictures published before it
// joined (that group, key picture first), and the player then catches up with the live edge instead of
// playing the kept group out at its own pace: a later picture is shown much less far behind than the first.
// How soon and how far behind are figures of bench_media, not of this test.
TEST(PublishAndPlay, JoiningACachedGroupCatchesUpWithTheLiveEdge)
{
    const QString name = QStringLiteral("cached");
    media::Publisher publisher;
    publisher.setSource(media::Publisher::Source::TestPicture);
    publisher.setEncodingPreset(3); // a key picture every 3 s
    publisher.setStreamDescription(mediatest::description(name, QStringLiteral("live"), ServerKind::NodeMedia));
    // Join once two seconds of the stream are published, so the server holds two seconds of pictures.
    std::optional<uint32_t> firstPublished;
    uint32_t lastPublished = 0;
    QObject::connect(&publisher, &media::Publisher::previewFrame, [&](const QImage& frame) {
        if (publisher.state() != media::Publisher::State::Connected)
            return;
        if (const std::optional<uint32_t> stamp = media::TestPicture::readStamp(frame)) {
            firstPublished = firstPublished.value_or(*stamp);
            lastPublished = *stamp;
        }
    });
    ASSERT_TRUE(publisher.start());
    ASSERT_TRUE(waitUntil([&] { return firstPublished && lastPublished - *firstPublished >= 2000; }, 10000));

    Player player;
    player.setUrl(mediatest::server(ServerKind::NodeMedia).rtmpUrl(name));
    // Stamps and ages in the test picture's clock (milliseconds).
    std::optional<uint32_t> firstShown;
    int firstAge = 0;
    std::optional<int> caughtUpAge;
    uint32_t joinedAt = 0;
    QObject::connect(&player, &Player::frameReady, [&](const QImage& frame) {
        const std::optional<uint32_t> stamp = media::TestPicture::readStamp(frame);
        if (!stamp)
            return;
        const int age = int(int32_t(media::TestPicture::stampClock() - *stamp));
        if (!firstShown) {
            firstShown = stamp;
            firstAge = age;
        } else if (!caughtUpAge && age < firstAge - int(int32_t(joinedAt - *firstShown)) / 2) {
            caughtUpAge = age;
        }
    });
    joinedAt = media::TestPicture::stampClock();
    player.start();
    ASSERT_TRUE(waitUntil([&] { return firstShown.has_value(); }, 15000)) << "no picture";
    const int kept = int(int32_t(joinedAt - *firstShown));
    EXPECT_GT(kept, 0) << "the first picture is one the server kept from before the join";
    // Played out at its own pace, the kept group would keep every picture as far behind as the first.
    EXPECT_TRUE(waitUntil([&] { return caughtUpAge.has_value(); }, 30000))
        << "no picture caught up by half of the " << kept << " ms kept; the first was " << firstAge << " ms behind";
    EXPECT_EQ(player.state(), Player::State::Playing);
}

} // namespace PlayerTestCases
