/*
 * Shared helpers for the live tests. One RTMP server is started lazily through a function-local
 * static and destroyed by a global gtest environment after all tests. Builders create
 * stream-description JSON aimed at that server or at a closed host, and `testPublisher` creates a
 * publisher for such a description. `dropPlayer` retries until the server drops a player.
 * LiveFixture sets up and tears down the window, manual clock, settings override, scripted
 * permissions and live config around each test.
 */
#include "LiveTestSupport.h"

#include "Live/Model/LiveManager.h"
#include "common/TestSupport.h"
#include "kit/Clock.h"
#include "kit/Settings.h"
#include "kit/ViewController.h"
#include "kit/Window.h"
#include "media/MediaFactory.h"
#include "media/MediaModule.h"

#include <QCoreApplication>

namespace livetest {

namespace {

std::unique_ptr<media::testing::RtmpServer>& instance()
{
    // Static so every test in the binary shares one server; it is reset only by the environment's
    // TearDown.
    static std::unique_ptr<media::testing::RtmpServer> s;
    return s;
}

class ServerEnvironment : public ::testing::Environment {
public:
    void TearDown() override { instance().reset(); }
};

// Registered during static initialisation; gtest takes ownership of the environment and runs its
// TearDown after the last test.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

} // namespace

media::testing::RtmpServer& server()
{
    auto& s = instance();
    // The start happens on the first call only. A failed start is reported as a test failure, but
    // the object is kept and returned, so later calls do not start it again.
    if (!s) {
        s = std::make_unique<media::testing::RtmpServer>();
        if (!s->start(testsupport::sourcePath(QString())))
            ADD_FAILURE() << "nginx did not start: " << s->errorString().toStdString();
    }
    return *s;
}

QString description(const QString& name, const QString& security, const QString& key)
{
    // Placeholders are %1 name, %2 key, %3 security, %4 host. An empty key becomes "k-" plus the
    // name, so "a" gets publishKey "k-a". Calling server() here also starts nginx if needed.
    return QStringLiteral(R"({"id":"z1.%1","title":"%1","hub":"live","publishKey":"%2","publishSecurity":"%3",)"
                          R"("disabled":false,"profiles":[],"hosts":{"publish":{"rtmp":"%4"}}})")
        .arg(name, key.isEmpty() ? QStringLiteral("k-") + name : key, security, server().rtmpHost());
}

QString unreachableDescription(const QString& name, const QString& key)
{
    return QStringLiteral(R"({"id":"z1.%1","title":"%1","hub":"live","publishKey":"%2","publishSecurity":"static",)"
                          R"("disabled":false,"hosts":{"publish":{"rtmp":"%3"}}})")
        .arg(name, key, testsupport::closedHost());
}

std::unique_ptr<media::StreamPublisher> testPublisher(const QString& description)
{
    media::MediaFactory* factory = media::MediaModule::factory();
    // Without a media module this records a failure and returns nullptr instead of a publisher.
    if (!factory) {
        ADD_FAILURE() << "no media module: " << media::MediaModule::errorString().toStdString();
        return nullptr;
    }
    std::unique_ptr<media::StreamPublisher> publisher = factory->createPublisher();
    publisher->setSource(media::StreamPublisher::Source::TestPicture);
    publisher->setStreamDescription(description);
    return publisher;
}

bool dropPlayer(const QString& name)
{
    // Retried because the player may not be registered on the server yet; success needs the call
    // to succeed and at least one player dropped.
    return testsupport::waitUntil([&] {
        int dropped = 0;
        return server().dropPlayers(name, QStringLiteral("live"), &dropped) && dropped >= 1;
    });
}

void LiveFixture::SetUp()
{
    // The clock is made manual first, so timers created by anything set up later wait for advance.
    kit::Clock::shared().setManual(true);
    m_window = std::make_unique<kit::Window>();
    m_window->makeKey();
    m_root = new kit::ViewController;
    m_window->setRootViewController(m_root);
    kit::Settings::shared().setOverride(QStringLiteral("media.publisher.source"), QStringLiteral("test"));
    // The raw pointer is kept before ownership moves into the shared slot; it stays valid until
    // TearDown sets that slot to null.
    auto permissions = std::make_unique<ScriptedPermissions>();
    m_permissions = permissions.get();
    sdk::MediaPermissions::setShared(std::move(permissions));
    setLiveConfig(3, 50, 30, 20);
}

void LiveFixture::TearDown()
{
    // The closures first: a test's own may refer to what has gone with it.
    LiveManager::manager()->clear();
    LiveManager::manager()->shutDown();
    // Delayed calls such as pending retries run before the window and its views are deleted.
    kit::Clock::shared().runUntilIdle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_window.reset();
    // Deferred deletes are flushed again for objects released by destroying the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_session.setConfigModel(nullptr);
    sdk::MediaPermissions::setShared(nullptr);
    kit::Settings::shared().clearOverrides();
    kit::Clock::shared().setManual(false);
}

void LiveFixture::advance(qint64 ms)
{
    kit::Clock::shared().advance(ms);
}

void LiveFixture::setLiveConfig(qint64 level, qint64 beautify, qint64 redden, qint64 whiten)
{
    auto* config = new ConfigModel;
    // live_config is parented to the config, and the whole model is handed to the session.
    config->live_config = new LiveConfig(config);
    config->live_config->level = level;
    config->live_config->beautify = beautify;
    config->live_config->redden = redden;
    config->live_config->whiten = whiten;
    m_session.setConfigModel(config);
}

} // namespace livetest
