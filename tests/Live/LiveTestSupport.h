#pragma once
#include "common/FakeSession.h"
#include "common/RecordedViews.h"
#include "kit/Window.h"
#include "rtmp/RtmpServer.h"
#include "media/StreamPublisher.h"
#include "sdk/MediaPermissions.h"

#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace kit {
class ViewController;
}

namespace livetest {

// The nginx of this test binary, started on first use and stopped after the last test.
media::testing::RtmpServer& server();

// A stream description for `name` on that nginx ("static" or "dynamic" security) with the publish key.
QString description(const QString& name, const QString& security = QStringLiteral("static"),
                    const QString& key = QString());

// A stream description whose publishing host is a loopback port nobody listens on: every attempt to
// publish fails at once.
QString unreachableDescription(const QString& name, const QString& key = QStringLiteral("k-unreachable"));

// A publisher of the media module sending the test picture and tone to a stream description (not started).
std::unique_ptr<media::StreamPublisher> testPublisher(const QString& description);

// Drops the players of a stream through the control page, retrying until one was dropped.
bool dropPlayer(const QString& name);

// Permissions as the test sets them; questions wait until the test answers them.
class ScriptedPermissions : public sdk::MediaPermissions {
public:
    using Device = sdk::MediaPermissions::Device;
    using Status = sdk::MediaPermissions::Status;

    QMap<Device, Status> status{{Device::Microphone, Status::Authorized}, {Device::Camera, Status::Authorized}};
    QList<Device> asked;

    Status authorizationStatus(Device device) const override { return status.value(device); }
    void requestAccess(Device device, std::function<void(bool granted)> done) override
    {
        asked.append(device);
        m_pending.append(std::move(done));
    }
    // Answers the oldest open question.
    void answer(bool granted)
    {
        ASSERT_FALSE(m_pending.isEmpty());
        auto done = m_pending.takeFirst();
        done(granted);
    }

private:
    QList<std::function<void(bool)>> m_pending;
};

// A key window with a root screen, recorded banners and alerts, the stepped clock, the test picture in
// place of the camera, a live configuration (level 3, beauty 50/30/20) in the session store and scripted
// permissions. Leaves the live manager shut down and cleared.
class LiveFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Moves the stepped clock (delayed calls run; queued events wait for the next event loop pass).
    static void advance(qint64 ms);
    void setLiveConfig(qint64 level, qint64 beautify, qint64 redden, qint64 whiten);

    testsupport::FakeSession m_session;
    testsupport::RecordedViews m_views;
    std::unique_ptr<kit::Window> m_window;
    kit::ViewController* m_root = nullptr;
    ScriptedPermissions* m_permissions = nullptr;
};

} // namespace livetest
