/*
 * Tests the live viewer path, where LiveManager::updateURL builds a Live7NPlayerControl for an
 * RTMP url served by the shared test nginx. The fixture's `open` wires the manager's closures to
 * counters so each test can check what the manager reported. The tests drop the player on the
 * server and step the manual clock to pin the retry delays, switch urls to see when the control is
 * kept or replaced, and toggle the application state to check resuming. They also check clearing
 * the closures. Parameterised cases check LiveVideoView::aspectFillSource, and a last test checks
 * the view's pixel-size signal and snapshot copying.
 */
#include "LiveTestSupport.h"

#include "Live/Model/Live7NCaptureControl.h"
#include "Live/Model/Live7NPlayerControl.h"
#include "Live/Model/LiveManager.h"
#include "Live/Model/LiveVideoView.h"
#include "common/TestSupport.h"
#include "kit/Application.h"
#include "kit/ViewController.h"
#include "media/StreamPublisher.h"
#include "common/CaseNames.h"

#include <QCoreApplication>
#include <QSignalSpy>

namespace LivePlayerControlTestCases {

using testsupport::PrintTo;

using PlayerState = media::StreamPlayer::State;
using testsupport::waitUntil;

class PlayerControl : public livetest::LiveFixture {
protected:
    // Opens a viewer's stream through the manager, counting what it reports.
    Live7NPlayerControl* open(const QString& url)
    {
        LiveManager* manager = LiveManager::manager();
        // The closures are set before updateURL because the control already reports buffering
        // while it is created: the first test expects m_buffering to be 1 straight after open.
        manager->startToPlay = [this](kit::View* view) {
            ++m_started;
            m_startedView = view;
        };
        manager->startToBuffering = [this] { ++m_buffering; };
        manager->finishBuffering = [this] { ++m_buffered; };
        manager->updateURL(url, false);
        // qobject_cast yields null when the manager's control is not a player control (a capture
        // control, for example), so callers assert on the result.
        return qobject_cast<Live7NPlayerControl*>(manager->control());
    }

    // Counts of each closure's calls since open; gtest builds a new fixture for every test, so
    // they start at zero each time.
    int m_started = 0;
    int m_buffering = 0;
    int m_buffered = 0;
    kit::View* m_startedView = nullptr;
};

// The server drops the player: three quick attempts, then one a second, until the stream plays; playing
// starts the count over.
TEST_F(PlayerControl, DroppedPlayerRetriesQuicklyThreeTimesThenEverySecond)
{
    const QString name = QStringLiteral("viewer-retry");
    Live7NPlayerControl* control = open(livetest::server().rtmpUrl(name));
    ASSERT_NE(control, nullptr);
    media::StreamPlayer* player = control->player();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->state(), PlayerState::Caching);
    EXPECT_EQ(m_buffering, 1);
    EXPECT_TRUE(kit::Application::shared().isIdleTimerDisabled());

    // `count` is the reconnectCount expected after the drop, and `delayMs` is the wait before the
    // player caches again. Checking Stopped at delayMs - 1 and Caching at delayMs pins the delay
    // to the millisecond on the manual clock: on the fourth drop it is still Stopped at 999 ms and
    // Caching at 1000 ms.
    const auto dropAndRetry = [&](quint64 count, qint64 delayMs) {
        ASSERT_TRUE(livetest::dropPlayer(name)) << count;
        // The drop reaches the player asynchronously, so this waits for both the new count and the
        // Stopped state before stepping the clock.
        ASSERT_TRUE(waitUntil([&] { return control->reconnectCount() == count && player->state() == PlayerState::Stopped; }))
            << count;
        advance(delayMs - 1);
        EXPECT_EQ(player->state(), PlayerState::Stopped) << count;
        advance(1);
        EXPECT_EQ(player->state(), PlayerState::Caching) << count;
    };
    dropAndRetry(1, 500);
    dropAndRetry(2, 500);
    dropAndRetry(3, 500);
    dropAndRetry(4, 1000);
    dropAndRetry(5, 1000);
    // No anchor publishes yet, so caching never turns into playing and startToPlay is not called.
    EXPECT_EQ(m_started, 0);

    // The anchor comes (the player waits on the stream, so it starts with the first picture): the picture
    // plays and the count starts over.
    ASSERT_TRUE(waitUntil([&] { return livetest::server().hasStream(name); }));
    // The publisher sends the test picture to the same stream name, so the waiting player gets its
    // first frame from it.
    std::unique_ptr<media::StreamPublisher> anchor = livetest::testPublisher(livetest::description(name));
    ASSERT_TRUE(anchor->start());
    ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::Playing; }, 8000));
    // The count returns to 0 once the player plays, which is why the drop at the end is again
    // count 1 with a 500 ms delay.
    EXPECT_EQ(control->reconnectCount(), 0u);
    EXPECT_EQ(m_started, 1);
    EXPECT_EQ(m_startedView, control->view());
    EXPECT_TRUE(LiveManager::manager()->playing());
    EXPECT_GE(m_buffered, 1);
    auto* view = qobject_cast<LiveVideoView*>(control->view());
    ASSERT_TRUE(waitUntil([&] { return !view->image().isNull(); }));
    // The decoded frame has the publisher's test-picture size.
    EXPECT_EQ(view->image().size(), QSize(media::kVideoWidth, media::kVideoHeight));

    dropAndRetry(1, 500);
}

TEST_F(PlayerControl, TheSameUrlKeepsTheRunningControl)
{
    const QString url = livetest::server().rtmpUrl(QStringLiteral("viewer-same"));
    Live7NPlayerControl* control = open(url);
    ASSERT_NE(control, nullptr);
    const int buffering = m_buffering;
    LiveManager* manager = LiveManager::manager();
    // Both values of isPush are tried to show that the flag is ignored while the url matches the
    // running one; isPush stays false because the running control plays.
    for (bool isPush : {false, true}) {
        manager->updateURL(url, isPush);
        EXPECT_EQ(manager->control(), control);
        EXPECT_FALSE(manager->isPush());
    }
    EXPECT_EQ(m_buffering, buffering);
    EXPECT_EQ(control->player()->state(), PlayerState::Caching);

    // Another stream replaces the control: the old player stops.
    QPointer<Live7NPlayerControl> old = control;
    // The old view is put in the hierarchy so the test can show that replacement takes it out of
    // its superview.
    m_root->view()->addSubview(old->view());
    manager->updateURL(livetest::server().rtmpUrl(QStringLiteral("viewer-other")), false);
    // The old control still exists right after replacement; its deletion is deferred, as the wait
    // below shows.
    ASSERT_FALSE(old.isNull());
    EXPECT_EQ(old->player()->state(), PlayerState::Stopped);
    EXPECT_EQ(old->view()->superview(), nullptr);
    EXPECT_NE(manager->control(), old.data());
    EXPECT_TRUE(waitUntil([&] { return old.isNull(); }));

    // The anchor's description makes a publishing control.
    manager->updateURL(livetest::unreachableDescription(QStringLiteral("viewer-turned-anchor")), true);
    // A description with isPush true yields a capture control. The host is unreachable, so only
    // the control's type is checked, not publishing.
    EXPECT_NE(qobject_cast<Live7NCaptureControl*>(manager->control()), nullptr);
    EXPECT_TRUE(manager->isPush());
}

TEST_F(PlayerControl, ForegroundPlaysAgainUntilShutDown)
{
    Live7NPlayerControl* control = open(livetest::server().rtmpUrl(QStringLiteral("viewer-foreground")));
    ASSERT_NE(control, nullptr);
    QPointer<Live7NPlayerControl> owner = control;
    media::StreamPlayer* player = control->player();
    kit::Application& app = kit::Application::shared();
    app.setApplicationState(kit::Application::State::Background);
    // The player is stopped while in the background, so only the return to Active can be what
    // starts it caching again.
    player->stop();
    app.setApplicationState(kit::Application::State::Active);
    EXPECT_EQ(player->state(), PlayerState::Caching);

    LiveManager::manager()->shutDown();
    // shutDown stops the player but leaves the control alive, so `player` can still be read below.
    ASSERT_FALSE(owner.isNull());
    EXPECT_EQ(player->state(), PlayerState::Stopped);
    app.setApplicationState(kit::Application::State::Background);
    app.setApplicationState(kit::Application::State::Active);
    EXPECT_EQ(player->state(), PlayerState::Stopped);
}

TEST_F(PlayerControl, ClearDropsTheRoomsClosures)
{
    Live7NPlayerControl* control = open(livetest::server().rtmpUrl(QStringLiteral("viewer-clear")));
    ASSERT_NE(control, nullptr);
    // A non-empty liveFailed is set so that clear is shown to empty it too.
    LiveManager::manager()->liveFailed = [] {};
    LiveManager::manager()->clear();
    EXPECT_FALSE(LiveManager::manager()->startToPlay);
    EXPECT_FALSE(LiveManager::manager()->startToBuffering);
    EXPECT_FALSE(LiveManager::manager()->finishBuffering);
    EXPECT_FALSE(LiveManager::manager()->liveFailed);
    // The control keeps reporting into the manager without them.
    control->player()->stop();
    // m_buffering staying 1 shows that the restart's buffering report no longer reaches the
    // fixture's counter.
    control->player()->start();
    EXPECT_EQ(m_buffering, 1);
}

// `source` is the rectangle in image coordinates that aspect-fill is expected to crop to fill
// `view`.
struct FillCase {
    const char* name;
    QSizeF image, view;
    QRectF source;
};

class LiveVideoViewFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(LiveVideoViewFill, FillsTheViewKeepingTheAspect)
{
    const FillCase c = GetParam();
    const QRectF source = LiveVideoView::aspectFillSource(c.image, c.view);
    EXPECT_NEAR(source.x(), c.source.x(), 1e-9);
    EXPECT_NEAR(source.y(), c.source.y(), 1e-9);
    EXPECT_NEAR(source.width(), c.source.width(), 1e-9);
    EXPECT_NEAR(source.height(), c.source.height(), 1e-9);
}

// Worked case "squareView": a 480 x 800 image into a 375 x 375 view keeps the full width 480,
// takes height 480 and centres it at y = (800 - 480) / 2 = 160. For "wideImage", 200 x 100 into
// 100 x 100 gives width 100 at x = (200 - 100) / 2 = 50.
INSTANTIATE_TEST_SUITE_P(Sizes, LiveVideoViewFill,
                         ::testing::Values(FillCase{"wideImage", {200, 100}, {100, 100}, {50, 0, 100, 100}},
                                           FillCase{"tallImage", {100, 200}, {100, 100}, {0, 50, 100, 100}},
                                           FillCase{"sameAspect", {480, 800}, {240, 400}, {0, 0, 480, 800}},
                                           FillCase{"squareView", {480, 800}, {375, 375}, {0, 160, 480, 480}}),
                         testsupport::CaseNames());

// The view says how many pixels it is painted at; a picture made for that size is copied pixel for pixel.
TEST(LiveVideoView, TellsItsPixelSizeAndCopiesAPictureMadeForIt)
{
    LiveVideoView view(QRectF(0, 0, 100, 60));
    QSignalSpy sizes(&view, &LiveVideoView::pictureSizeChanged);
    // A picture that covers 200 x 120 with its aspect kept, five lines taller: the middle is shown.
    QImage picture(200, 130, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x, y, (x * 7 + y * 13) % 256));
    view.setImage(picture);

    // At scale 2 the 100 x 60 view is painted at 200 x 120 pixels. The picture already has that
    // width, so the fill crops its height 130 to 120 centred, (130 - 120) / 2 = 5 lines down,
    // hence pixel(x, y + 5) below.
    const QImage shot = view.snapshotImage(2);
    ASSERT_EQ(sizes.count(), 1);
    EXPECT_EQ(sizes.at(0).at(0).toSize(), QSize(200, 120));
    EXPECT_EQ(view.pictureSize(), QSize(200, 120));
    int wrong = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            wrong += (shot.pixel(x, y) | 0xff000000) != picture.pixel(x, y + 5);
    EXPECT_EQ(wrong, 0);

    // Painted at another scale, it asks again; a picture of another size is scaled to fill.
    const QImage small = view.snapshotImage(1);
    ASSERT_EQ(sizes.count(), 2);
    EXPECT_EQ(sizes.at(1).at(0).toSize(), QSize(100, 60));
    EXPECT_EQ(small.size(), QSize(100, 60));
    EXPECT_NEAR(qRed(small.pixel(50, 30)), 100, 2);
}

} // namespace LivePlayerControlTestCases
