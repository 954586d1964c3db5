/*
 * Tests Live7NCaptureControl, the publishing control that LiveManager creates from an anchor's
 * stream description. open() hands a description to the shared manager and counts its start and
 * failure callbacks. Parameterised suites check how the live configuration becomes an encoding
 * preset and beauty settings, which descriptions are refused, what the permission alerts say, and
 * the order of permission questions. The remaining tests run against a local stream server:
 * reconnection delays under the fixture's clock, the order of work on the session's queue at
 * shut-down, and that keys and tokens never reach stderr. waitUntil polls while real asynchronous
 * work finishes, and advance() moves the control's timers.
 */
#include "LiveTestSupport.h"

#include "Live/Model/Live7NCaptureControl.h"
#include "Live/Model/LiveManager.h"
#include "Live/Model/LiveVideoView.h"
#include "common/TestSupport.h"
#include "kit/AlertView.h"
#include "kit/Application.h"
#include "kit/Log.h"
#include "kit/ViewController.h"
#include "media/StreamPublisher.h"
#include "common/CaseNames.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <mutex>
#include <string>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

namespace LiveCaptureControlTestCases {

using testsupport::PrintTo;

using State = media::StreamPublisher::State;
using Device = sdk::MediaPermissions::Device;
using Status = sdk::MediaPermissions::Status;
using testsupport::waitUntil;

class CaptureControl : public livetest::LiveFixture {
protected:
    // Opens the anchor's stream through the manager, counting what it reports.
    Live7NCaptureControl* open(const QString& description)
    {
        LiveManager* manager = LiveManager::manager();
        // The manager's callbacks are replaced on each open, so the counters follow every control
        // opened in the test, including a second one.
        manager->startToPlay = [this](kit::View* view) {
            ++m_started;
            m_startedView = view;
        };
        manager->liveFailed = [this] { ++m_failed; };
        // The manager builds its control from the description; the cast below yields null if that
        // control is of another class, which the tests assert against.
        manager->updateURL(description, true);
        return qobject_cast<Live7NCaptureControl*>(manager->control());
    }

    int m_started = 0;
    int m_failed = 0;
    kit::View* m_startedView = nullptr;
};

// ---- set-up from the live configuration ---------------------------------------------------------------

struct ConfigCase {
    const char* name;
    // The level is clamped into the preset range, and the three beauty values are percentages: 50
    // gives 0.5, 30 gives 0.3 and 20 gives 0.2.
    qint64 level, beautify, redden, whiten;
    // The preset index expected: -3 clamps up to 0, 12 clamps down to 7, and 4 is kept.
    int preset;
    float smoothing, redness, whiteness;
};

class CaptureConfig : public CaptureControl, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(CaptureConfig, SessionTakesTheClampedPresetAndBeautyInPercent)
{
    const ConfigCase c = GetParam();
    setLiveConfig(c.level, c.beautify, c.redden, c.whiten);
    Live7NCaptureControl* control = open(livetest::unreachableDescription(QString::fromLatin1(c.name)));
    ASSERT_NE(control, nullptr);
    // Start is reported even though the description points at an unreachable server; only the
    // callback is awaited here, not a connection.
    ASSERT_TRUE(waitUntil([&] { return m_started == 1; }));
    EXPECT_EQ(m_startedView, control->view());
    EXPECT_EQ(LiveManager::manager()->view(), control->view());
    EXPECT_TRUE(LiveManager::manager()->playing());

    ASSERT_NE(control->session(), nullptr);
    EXPECT_EQ(control->session()->encodingPresetIndex(), c.preset);
    const media::BeautySettings beauty = control->session()->beauty();
    EXPECT_TRUE(beauty.enabled);
    EXPECT_FLOAT_EQ(beauty.smoothing, c.smoothing);
    EXPECT_FLOAT_EQ(beauty.redness, c.redness);
    EXPECT_FLOAT_EQ(beauty.whiteness, c.whiteness);

    ASSERT_EQ(control->videoStreamingConfigurations().size(), media::kEncodingPresetCount);
    ASSERT_EQ(control->videoCaptureConfigurations().size(), media::kCapturePresetCount);
    // The control's capture preset asks for 30 frames a second.
    EXPECT_EQ(control->videoCaptureConfigurations().at(Live7NCaptureControl::kCapturePresetIndex).frameRate, 30);

    // The picture is the current control's: another stream plays once its own control reports it, and
    // nothing plays after the room shut the stream down.
    LiveManager* manager = LiveManager::manager();
    // A new description replaces the control, and playing stays false until that control reports
    // its own start.
    manager->updateURL(livetest::unreachableDescription(QString::fromLatin1(c.name) + QStringLiteral("-next")), true);
    EXPECT_FALSE(manager->playing());
    ASSERT_TRUE(waitUntil([&] { return m_started == 2; }));
    EXPECT_TRUE(manager->playing());
    manager->shutDown();
    EXPECT_FALSE(manager->playing());
}

INSTANTIATE_TEST_SUITE_P(LiveConfig, CaptureConfig,
                         ::testing::Values(ConfigCase{"below", -3, 50, 30, 20, 0, 0.5f, 0.3f, 0.2f},
                                           ConfigCase{"above", 12, 0, 0, 0, 7, 0.f, 0.f, 0.f},
                                           ConfigCase{"inside", 4, 100, 5, 75, 4, 1.f, 0.05f, 0.75f}),
                         testsupport::CaseNames());

// ---- unusable descriptions ----------------------------------------------------------------------------

struct RefusedCase {
    const char* name;
    const char* description;
};

class CaptureRefused : public CaptureControl, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(CaptureRefused, UnusableDescriptionIsAFailureAndPublishesNothing)
{
    Live7NCaptureControl* control = open(QString::fromUtf8(GetParam().description));
    ASSERT_NE(control, nullptr);
    // Refusal comes back through liveFailed exactly once. Events queued after it are then
    // processed so that a late start would show up in the checks below.
    ASSERT_TRUE(waitUntil([&] { return m_failed == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_started, 0);
    EXPECT_FALSE(LiveManager::manager()->playing());
    EXPECT_EQ(control->session(), nullptr);
    // A refused description leaves the control without a session and without the queue one would
    // run on.
    EXPECT_EQ(control->sessionQueue(), nullptr);

    // Shutting down a control without a session only takes its view off the screen.
    m_root->view()->addSubview(control->view());
    LiveManager::manager()->shutDown();
    EXPECT_EQ(control->view()->superview(), nullptr);
    EXPECT_EQ(LiveManager::manager()->control(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Descriptions, CaptureRefused,
    ::testing::Values(RefusedCase{"empty", ""}, RefusedCase{"notJson", "not json"},
                      RefusedCase{"noPublishSecurity", R"({"hub":"live","title":"x","publishKey":"k"})"},
                      RefusedCase{"disabled", R"({"hub":"live","title":"x","publishKey":"k","publishSecurity":"static",)"
                                              R"("disabled":true,"hosts":{"publish":{"rtmp":"127.0.0.1:1"}}})"}),
    testsupport::CaseNames());

// ---- permissions --------------------------------------------------------------------------------------

struct DeniedCase {
    const char* name;
    // When both devices are refused, the microphone is checked first: in the microphoneRestricted
    // case the camera is also denied, yet the microphone's alert shows.
    Status microphone, camera;
    QString title, message;
};

class CaptureDenied : public CaptureControl, public ::testing::WithParamInterface<DeniedCase> {};

TEST_P(CaptureDenied, AlertOffersTheSettingsAndNothingIsPublished)
{
    const DeniedCase c = GetParam();
    // The permission stub answers these statuses without asking.
    m_permissions->status = {{Device::Microphone, c.microphone}, {Device::Camera, c.camera}};
    Live7NCaptureControl* control = open(livetest::unreachableDescription(QStringLiteral("denied")));
    QCoreApplication::processEvents();

    kit::AlertView* alert = kit::AlertView::visibleAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), c.title);
    EXPECT_EQ(alert->message(), c.message);
    ASSERT_EQ(alert->numberOfButtons(), 2);
    EXPECT_EQ(alert->buttonTitle(0), QStringLiteral("取消"));
    EXPECT_EQ(alert->buttonTitle(1), QStringLiteral("去设置"));
    EXPECT_EQ(control->session(), nullptr);
    EXPECT_EQ(m_started + m_failed, 0);

    // Records the URLs the application opens, so the alert's second button can be checked to open
    // the settings URL.
    QSignalSpy opened(&kit::Application::shared(), &kit::Application::urlOpened);
    alert->tapButton(1);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toUrl(), QUrl(QStringLiteral("app-settings:")));
}

INSTANTIATE_TEST_SUITE_P(
    Permissions, CaptureDenied,
    ::testing::Values(
        DeniedCase{"microphoneDenied", Status::Denied, Status::Authorized, Live7NCaptureControl::kMicrophoneTitle,
                   Live7NCaptureControl::kMicrophoneMessage},
        DeniedCase{"microphoneRestricted", Status::Restricted, Status::Denied, Live7NCaptureControl::kMicrophoneTitle,
                   Live7NCaptureControl::kMicrophoneMessage},
        DeniedCase{"cameraDenied", Status::Authorized, Status::Denied, Live7NCaptureControl::kCameraTitle,
                   Live7NCaptureControl::kCameraMessage},
        DeniedCase{"cameraRestricted", Status::Authorized, Status::Restricted, Live7NCaptureControl::kCameraTitle,
                   Live7NCaptureControl::kCameraMessage}),
    testsupport::CaseNames());

struct AnswerCase {
    const char* name;
    // The user's answers in the order they are asked; only a yes to the microphone leads to the
    // camera being asked.
    QList<bool> answers; // microphone, then camera
    bool publishes;
};

class CaptureAsked : public CaptureControl, public ::testing::WithParamInterface<AnswerCase> {};

// Nothing starts and no session exists while any question is open. Publishing begins only after
// two yes answers, and any no ends the matter quietly, with no alert and no failure report.
TEST_P(CaptureAsked, PublishingWaitsForBothAnswers)
{
    const AnswerCase c = GetParam();
    m_permissions->status = {{Device::Microphone, Status::NotDetermined}, {Device::Camera, Status::NotDetermined}};
    Live7NCaptureControl* control = open(livetest::unreachableDescription(QStringLiteral("asked")));
    QList<Device> expectedAsked{Device::Microphone};
    for (int i = 0; i < c.answers.size(); ++i) {
        // Lets the control put its next question to the stub before the asked list is compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(m_permissions->asked, expectedAsked);
        EXPECT_EQ(m_started, 0);
        EXPECT_EQ(control->session(), nullptr);
        m_permissions->answer(c.answers.at(i));
        // A yes to the first question adds the camera as the next device expected to be asked.
        if (c.answers.at(i) && expectedAsked.size() == 1)
            expectedAsked.append(Device::Camera);
    }
    if (c.publishes) {
        ASSERT_TRUE(waitUntil([&] { return m_started == 1; }));
        EXPECT_NE(control->session(), nullptr);
    } else {
        QCoreApplication::processEvents();
        EXPECT_EQ(m_started + m_failed, 0);
        EXPECT_EQ(control->session(), nullptr);
    }
    EXPECT_EQ(m_permissions->asked, expectedAsked);
    EXPECT_EQ(kit::AlertView::visibleAlert(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Permissions, CaptureAsked,
                         ::testing::Values(AnswerCase{"bothYes", {true, true}, true},
                                           AnswerCase{"microphoneNo", {false}, false},
                                           AnswerCase{"cameraNo", {true, false}, false}),
                         testsupport::CaseNames());

// ---- reconnection -------------------------------------------------------------------------------------

// The server drops the publisher: a new attempt half a second later publishes again, and being connected
// starts the count over, so the next drop again waits half a second. The preview shows what is published.
TEST_F(CaptureControl, DroppedPublisherReconnectsAfterHalfASecond)
{
    const QString name = QStringLiteral("anchor-drop");
    Live7NCaptureControl* control = open(livetest::description(name));
    ASSERT_NE(control, nullptr);
    // A real connection to the local server can take several seconds, so this wait gets 8000 ms.
    ASSERT_TRUE(waitUntil([&] { return control->sessionState() == State::Connected; }, 8000));
    EXPECT_EQ(m_started, 1);
    auto* view = qobject_cast<LiveVideoView*>(control->view());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !view->image().isNull(); }));
    // The preview shows frames at the size the stream is published at.
    EXPECT_EQ(view->image().size(), QSize(media::kVideoWidth, media::kVideoHeight));

    for (int round = 0; round < 2; ++round) {
        int dropped = 0;
        // The server ends the publishing connection; exactly one publisher was on that stream.
        ASSERT_TRUE(livetest::server().dropPublisher(name, QStringLiteral("live"), &dropped));
        EXPECT_EQ(dropped, 1);
        ASSERT_TRUE(waitUntil([&] { return control->reconnectCount() == 1 && control->sessionState() == State::Idle; }));
        // 499 ms in, the control is still idle; the 500th millisecond starts the new attempt.
        advance(499);
        EXPECT_EQ(control->sessionState(), State::Idle);
        advance(1);
        EXPECT_EQ(control->sessionState(), State::Connecting);
        ASSERT_TRUE(waitUntil([&] { return control->sessionState() == State::Connected; }, 8000));
        // Reaching Connected resets the count to 0, so the second round again waits 500 ms rather
        // than counting on from 1.
        EXPECT_EQ(control->reconnectCount(), 0u);
    }
    EXPECT_TRUE(m_views.banners.isEmpty());
    // Reconnecting never calls startToPlay again, and no banner was shown.
    EXPECT_EQ(m_started, 1);
}

// Attempts that fail in a row: three after half a second, then one a second. The fourth disconnection tells
// the room once that the stream is being tried again, and the end of the stream tells it that this is over;
// attempts in between say nothing more, and no banner comes down over the room's controls.
TEST_F(CaptureControl, FailingAttemptsSlowDownAndTellTheRoomOnceFromTheFourth)
{
    QList<bool> told;
    // Records each retrying notice the room receives, in order.
    LiveManager::manager()->networkRetrying = [&told](bool retrying) { told.append(retrying); };
    Live7NCaptureControl* control = open(livetest::unreachableDescription(QStringLiteral("anchor-fail")));
    ASSERT_NE(control, nullptr);
    const struct {
        quint64 count;
        qint64 delayMs;
        bool retrying;
    } steps[] = {{1, 500, false}, {2, 500, false}, {3, 500, false}, {4, 1000, true}, {5, 1000, true}, {6, 1000, true}};
    for (const auto& step : steps) {
        ASSERT_TRUE(waitUntil([&] {
            return control->reconnectCount() == step.count && control->sessionState() == State::Idle;
        })) << step.count;
        EXPECT_EQ(control->isRetrying(), step.retrying) << step.count;
        // The room hears true once, at the fourth failure, and nothing more at the fifth and
        // sixth.
        EXPECT_EQ(told, step.retrying ? QList<bool>{true} : QList<bool>{}) << step.count;
        advance(step.delayMs - 1);
        EXPECT_EQ(control->sessionState(), State::Idle) << step.count;
        advance(1);
        EXPECT_EQ(control->sessionState(), State::Connecting) << step.count;
    }
    EXPECT_TRUE(m_views.banners.isEmpty());
    LiveManager::manager()->shutDown();
    // Shutting down adds the single false that closes the retrying notice.
    EXPECT_EQ(told, (QList<bool>{true, false}));
    LiveManager::manager()->clear();
    // startToPlay ran once at set-up, although no attempt ever connected.
    EXPECT_EQ(m_started, 1);
}

// ---- shut-down ----------------------------------------------------------------------------------------

// Shut-down returns only once the session is gone: work still queued for it runs first, then the session
// is destroyed, both on its own queue, and the stream ends on the server.
TEST_F(CaptureControl, ShutDownDestroysTheSessionOnItsQueueAfterQueuedWork)
{
    const QString name = QStringLiteral("anchor-shutdown");
    Live7NCaptureControl* control = open(livetest::description(name));
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(waitUntil([&] { return control->sessionState() == State::Connected; }, 8000));
    // Guarded pointers become null if their object is deleted, so the checks after shut-down are
    // safe to read.
    QPointer<kit::View> view = control->view();
    m_root->view()->addSubview(view);

    QPointer<QObject> session = control->session()->object();
    const QThread* queue = control->sessionQueue();
    std::mutex mutex;
    // Each event is recorded with the thread it ran on; the mutex is needed because they run on
    // the session's queue, not the test thread.
    std::vector<std::pair<std::string, const QThread*>> events;
    const auto note = [&](const char* what) {
        std::lock_guard lock(mutex);
        events.emplace_back(what, QThread::currentThread());
    };
    QObject::connect(session, &QObject::destroyed, [&] { note("destroyed"); });
    // Work posted to the session's thread before shut-down; it must run before the session is
    // destroyed.
    QMetaObject::invokeMethod(session, [&] { note("queued work"); }, Qt::QueuedConnection);

    // Shut-down blocks until the session is gone, so both events can be read right after it
    // without waiting.
    LiveManager::manager()->shutDown();
    {
        std::lock_guard lock(mutex);
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].first, "queued work");
        EXPECT_EQ(events[1].first, "destroyed");
        EXPECT_EQ(events[0].second, queue);
        EXPECT_EQ(events[1].second, queue);
    }
    EXPECT_TRUE(session.isNull());
    EXPECT_EQ(view->superview(), nullptr);
    EXPECT_EQ(LiveManager::manager()->control(), nullptr);
    EXPECT_TRUE(LiveManager::manager()->url().isEmpty());
    // The server notices the stream has ended only later, so this is polled.
    EXPECT_TRUE(waitUntil([&] { return !livetest::server().hasStream(name); }));
}

// ---- what reaches the log -----------------------------------------------------------------------------

// Everything written to stderr (where the log goes) while it lives.
class StderrCapture {
public:
    // Flushes first so that buffered output from before the capture goes to the real stderr.
    StderrCapture()
    {
        std::fflush(stderr);
        // Keeps a copy of the real stderr so that restore() can put it back.
        m_saved = ::dup(2);
        const int fd = ::open(m_dir.filePath(QStringLiteral("stderr")).toLocal8Bit().constData(),
                              O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    // Restores stderr even when a failed ASSERT leaves the test early.
    ~StderrCapture() { restore(); }
    // Flushes and reads the whole file so far; it returns an empty array if the file cannot be
    // opened.
    QByteArray text() const
    {
        std::fflush(stderr);
        QFile file(m_dir.filePath(QStringLiteral("stderr")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void restore()
    {
        // restore() may run twice, explicitly and from the destructor; -1 marks it as already
        // done.
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }

private:
    // Holds the capture file; the temporary directory is removed after the destructor has restored
    // stderr.
    QTemporaryDir m_dir;
    int m_saved = -1;
};

TEST_F(CaptureControl, KeysAndTokensStayOutOfTheLog)
{
    StderrCapture log;
    // A refused description that carries a key.
    open(QStringLiteral(R"({"hub":"live","title":"x","publishKey":"SeCrEt-refused","publishSecurity":"static"})"));
    ASSERT_TRUE(waitUntil([&] { return m_failed == 1; }));
    // Failing attempts with a static key.
    Live7NCaptureControl* control = open(livetest::unreachableDescription(QStringLiteral("quiet"), QStringLiteral("SeCrEt-static")));
    ASSERT_TRUE(waitUntil([&] { return control->reconnectCount() == 1; }));
    // Two failed attempts with the static key, 500 ms apart.
    advance(500);
    ASSERT_TRUE(waitUntil([&] { return control->reconnectCount() == 2; }));
    // A dynamic token that is published and then dropped.
    const QString name = QStringLiteral("quiet-dynamic");
    // A dynamic publish token that connects and is then dropped gives the third disconnection
    // line.
    control = open(livetest::description(name, QStringLiteral("dynamic"), QStringLiteral("SeCrEt-dynamic")));
    ASSERT_TRUE(waitUntil([&] { return control->sessionState() == State::Connected; }, 8000));
    ASSERT_TRUE(livetest::server().dropPublisher(name));
    ASSERT_TRUE(waitUntil([&] { return control->reconnectCount() == 1; }));

    kit::flushLog();
    // Waits until the three disconnection lines and the refusal line are in the file, so the check
    // below covers what each case logged.
    ASSERT_TRUE(waitUntil([&] {
        return log.text().count("Live7NCaptureControl | disconnected") >= 3
            && log.text().contains("Live7NCaptureControl | setup | unusable stream description");
    })) << log.text().toStdString();
    // Stderr is restored before the final read, so failure messages from the checks below go to
    // the console rather than into the file.
    log.restore();
    const QByteArray text = log.text();
    // Neither the marked secrets nor key, token or nonce query parameters may appear anywhere in
    // the log.
    for (const char* secret : {"SeCrEt", "key=", "token=", "nonce="})
        EXPECT_FALSE(text.contains(secret)) << secret << "\n" << text.toStdString();
}

} // namespace LiveCaptureControlTestCases
