#pragma once
#include "common/RecordedViews.h"
#include "devserver/DevServer.h"
#include "kit/Window.h"
#include "media/StreamPublisher.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

class LoginModel;
class RoomScene;
class ServiceClient;
class ZVLiveItem;
namespace kit {
class ViewController;
}

namespace roomtest {

// The other side of every room test: the devserver (HTTP world and game server, its demo anchors live in
// their rooms) on free ports, the test binary's nginx as the RTMP server, and test streams published to it
// for the anchors a test watches. The user signs in through the world's own login; the shared game link
// logs in as that user. The clock is stepped; alerts and banners are recorded.
class RoomFixture : public ::testing::Test {
protected:
    // The seeded viewer and the world's first anchors (anchor i is live in game 1001 + i).
    static inline const QString kViewerPhone = QStringLiteral("13900000000");
    static inline const QString kAnchorPhoneFormat = QStringLiteral("1380000000%1");

    void SetUp() override;
    void TearDown() override;

    devserver::World& world() const;
    devserver::GameServer& game() const;

    // Signs in as the user of the phone (world login, session in the data centre) and logs the shared link
    // in. The anchor's stream description points at the test nginx, stream "anchor-<id>".
    LoginModel* signIn(const QString& phone);
    // The stream name an anchor publishes to when he opens his own room.
    static QString anchorStreamName(const QString& anchorId) { return QStringLiteral("anchor-") + anchorId; }
    // A further anchor live in gameId, with a room of his own; his member id.
    QString addLiveAnchor(int gameId, const QString& nickname);
    // The live items of a game as the lobby's list gives them (records owned by the fixture).
    QList<ZVLiveItem*> liveItems(int gameId);
    ZVLiveItem* itemOfAnchor(const QList<ZVLiveItem*>& items, const QString& anchorId) const;
    // Publishes the test stream of a live item to the nginx; waits until the server has it.
    void publishFor(const ZVLiveItem* item);
    // Presents the room over the root screen, as the lobby does.
    RoomScene* enterRoom(const ZVLiveItem* item, qint64 gameId, const QList<ZVLiveItem*>& all);
    // Waits until the server has logged count requests of the command (from anyone).
    bool waitForRequests(const QString& command, int count);
    // Another viewer on a link of his own, joined to the anchor's room.
    std::unique_ptr<ServiceClient> otherViewerJoins(const QString& anchorId);
    // A finger moving from `from` by `by` over ms milliseconds in frames, then lifted; the paging then settles.
    void swipe(const QPointF& from, const QPointF& by, int ms = 200);
    // Runs the stepped clock and the event loop long enough for animations to end.
    static void settle(qint64 ms = 1000);

    testsupport::RecordedViews m_views;
    std::unique_ptr<devserver::DevServer> m_dev;
    std::unique_ptr<kit::Window> m_window;
    kit::ViewController* m_root = nullptr;
    std::unique_ptr<QObject> m_records;
    QList<std::shared_ptr<media::StreamPublisher>> m_publishers;
    QString m_rtmpBase;
};

} // namespace roomtest
