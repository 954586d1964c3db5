#pragma once
#include "common/LiveWorldFixture.h"
#include "common/RecordedViews.h"
#include "devserver/game/GameServer.h"
#include "kit/Window.h"

#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

class LoginModel;
class RoomScene;
class SessionProvider;
class ZVLiveItem;
namespace kit {
class ViewController;
}

namespace roomtest {

// The other side of every room test: the devserver's live world on free ports (its demo anchors live in
// their rooms, each streaming his clip to the world's node-media-server, bot viewers in the rooms). The user
// signs in through the world's own login; the shared game link logs in as that user, and an anchor publishes
// where the world's login tells him. The clocks are stepped; alerts and banners are recorded.
class RoomFixture : public ::testing::Test {
protected:
    // The seeded viewer and the world's first anchors (anchor i is live in game 1001 + i).
    static inline const QString kViewerPhone = QStringLiteral("13900000000");
    static inline const QString kAnchorPhoneFormat = QStringLiteral("1380000000%1");

    void SetUp() override;
    void TearDown() override;

    devserver::World& world();
    devserver::GameServer& game();
    devserver::LiveWorld& live() { return m_world.world(); }

    // Signs in as the user of the phone (world login, session in the data centre) and logs the shared link
    // in.
    LoginModel* signIn(const QString& phone);
    // A further anchor live in gameId, with a room of his own that plays the stream of demo anchor
    // `streamOf`; his member id.
    QString addLiveAnchor(int gameId, const QString& nickname, const QString& streamOf = QStringLiteral("10001"));
    // The live items of a game as the lobby's list gives them (records owned by the fixture).
    QList<ZVLiveItem*> liveItems(int gameId);
    ZVLiveItem* itemOfAnchor(const QList<ZVLiveItem*>& items, const QString& anchorId) const;
    // Presents the room over the root screen, as the lobby does.
    RoomScene* enterRoom(const ZVLiveItem* item, qint64 gameId, const QList<ZVLiveItem*>& all);
    // A new key window of the size with an empty root screen, in place of the one there was.
    void openWindow(const QSizeF& size);
    // The anchor's room, entered from his game's list on a new window of the size.
    RoomScene* enterRoomOnScreen(const QSizeF& size, int gameId, const QString& anchorId);
    // Dismisses the room and runs its leaving out: the closing animations and the deletions they left.
    void leaveRoom(RoomScene* room);
    // The requests of the command the signed-in user sent (the world's bots send theirs too).
    QList<devserver::LoggedRequest> requests(const QString& command);
    // Waits until the signed-in user has sent count requests of the command.
    bool waitForRequests(const QString& command, int count);
    // A finger moving from `from` by `by` over ms milliseconds in frames, then lifted; the paging then settles.
    void swipe(const QPointF& from, const QPointF& by, int ms = 200);
    // Runs the stepped clock and the event loop long enough for animations to end.
    static void settle(qint64 ms = 1000);

    testsupport::RecordedViews m_views;
    testsupport::LiveWorldFixture m_world;
    std::unique_ptr<kit::Window> m_window;
    kit::ViewController* m_root = nullptr;
    std::unique_ptr<QObject> m_records;

private:
    // What SetUp changed, put back by TearDown.
    SessionProvider* m_previousSession = nullptr;
    bool m_wasManual = false;
};

} // namespace roomtest
