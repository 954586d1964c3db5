// The live-room developer screens: the live menu and what its rows open, the control bar, the anchor's and
// the viewer's commands over the screen's own links as the test accounts, and the shared live control on the
// test streams of a local RTMP server.
#include "MyTabFixture.h"

#include "App/KXMainButton.h"
#include "Live/GiftAnimationEmitter.h"
#include "Live/GiftAnimationView.h"
#include "Live/LiveControlView.h"
#include "Live/Model/Live7NCaptureControl.h"
#include "Live/Model/Live7NPlayerControl.h"
#include "Live/Model/LiveManager.h"
#include "Live/ZVGiftManager.h"
#include "My/Test/DevSettings.h"
#include "My/Test/TestGiftAnimationViewController.h"
#include "My/Test/TestLiveAPIViewController.h"
#include "My/Test/TestLivePlayerViewController.h"
#include "My/Test/TestLiveUIViewController.h"
#include "My/Test/TestLiveViewController.h"
#include "My/Test/TestRoomSceneViewController.h"
#include "Service/ServiceClient.h"
#include "common/LiveWorldFixture.h"
#include "devserver/game/GameServer.h"
#include "devserver/game/MemoryGameWorld.h"
#include "sfs/Client.h"

#include "kit/Button.h"
#include "kit/Label.h"
#include "kit/Settings.h"
#include "kit/TableView.h"

#include <QJsonDocument>
#include <QMutex>
#include <QStringList>

namespace DevLiveTestCases {

using mytabtest::MyTabFixture;

// Console lines (qInfo) written while it lives.
class ConsoleLines {
public:
    // Installs record as the process-wide Qt message handler and keeps the one it replaced, so the
    // destructor can put it back.
    ConsoleLines() { s_previous = qInstallMessageHandler(&ConsoleLines::record); }
    ~ConsoleLines()
    {
        // Restores the earlier handler first, so no message arrives while the shared list is being
        // cleared. Because the lines are static and cleared here, an instance made later never
        // sees lines recorded under an earlier one.
        qInstallMessageHandler(s_previous);
        QMutexLocker lock(&s_mutex);
        s_lines.clear();
    }
    QStringList lines() const
    {
        // The handler may be called from any thread that logs, so every read and write of the
        // shared list takes the mutex.
        QMutexLocker lock(&s_mutex);
        return s_lines;
    }
    bool contains(const QString& text) const
    {
        // Scans a copy taken under the lock, so the lock is not held during the scan. The match is
        // a substring match, so the text may be any part of a logged line.
        for (const QString& line : lines())
            if (line.contains(text))
                return true;
        return false;
    }

private:
    // Keeps only qInfo messages. It never forwards anything to the previous handler, so while an
    // instance lives, messages of every type are kept from the earlier handler.
    static void record(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type != QtInfoMsg)
            return;
        QMutexLocker lock(&s_mutex);
        s_lines.append(message);
    }
    // Shared by every instance; it holds the handler to restore on destruction.
    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_mutex;
    static inline QStringList s_lines;
};

// Base of every test in this file. It undoes the live and gift singletons' state after each test.
class DevLive : public MyTabFixture {
protected:
    // The live manager is shut down and cleared, and the gift manager reset, before the base
    // teardown runs. This keeps a player, publisher or gift view from one test from carrying into
    // the next.
    void TearDown() override
    {
        LiveManager::manager()->shutDown();
        LiveManager::manager()->clear();
        ZVGiftManager::manager()->reset();
        MyTabFixture::TearDown();
        // Reloaded after the base teardown, so DevSettings reads the settings as that teardown
        // leaves them and not the override a test set.
        DevSettings::reload();
    }

    // The developer section of the settings, as the devserver writes it for a run.
    static void setDeveloperSettings(const QVariantMap& developer)
    {
        // Replaces the whole "developer" section at once. DevSettings is reloaded right after so
        // its lookups read the new values.
        kit::Settings::shared().setOverride(QStringLiteral("developer"), developer);
        DevSettings::reload();
    }
};

// The fifth row, "直播房间测试", is left out of the cases; RoomRowOpensTheRoomInsideTheStack checks it
// with a signed-in anchor.
TEST_F(DevLive, LiveMenuRowsOpenTheirScreens)
{
    auto* menu = show(new TestLiveViewController);
    EXPECT_EQ(menu->navigationItem()->title(), QStringLiteral("直播"));
    EXPECT_EQ(menu->rowTitles(), QStringList({"接口测试", "UI测试", "礼物测试", "网易直播测试", "直播房间测试"}));

    // One case per row: the row title, the expected class name of the pushed screen, and its
    // navigation title. An empty title means the screen sets none.
    const struct {
        const char* row;
        const char* screen;
        const char* title;
    } cases[] = {
        {"接口测试", "TestLiveAPIViewController", "直播"},
        {"UI测试", "TestLiveUIViewController", "直播"},
        {"礼物测试", "TestGiftAnimationViewController", "礼物动画测试"},
        {"网易直播测试", "TestLivePlayerViewController", ""},
    };
    for (const auto& c : cases) {
        // Labels any failure in this iteration with the row title.
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(menu->tapRow(QString::fromUtf8(c.row)));
        // Runs the loop long enough for the push to finish before topScreen is read.
        step(600);
        ASSERT_NE(topScreen(), menu);
        EXPECT_STREQ(topScreen()->metaObject()->className(), c.screen);
        EXPECT_EQ(topScreen()->navigationItem()->title(), QString::fromUtf8(c.title));
        // Pops back to the menu, so the next row is tapped on the menu itself.
        navigation()->popViewController(false);
        step(100);
    }
}

TEST_F(DevLive, RoomRowOpensTheRoomInsideTheStack)
{
    signInNew(QStringLiteral("主播"), true);
    auto* menu = show(new TestLiveViewController);
    ASSERT_TRUE(menu->tapRow(QStringLiteral("直播房间测试")));
    step(500);
    // The cast returns null unless the top screen is the room, which makes the ASSERT_NE check the
    // class as well.
    auto* room = qobject_cast<TestRoomSceneViewController*>(topScreen());
    ASSERT_NE(room, nullptr);
    // A new room has no anchor, game id 0 and no anchor items. It is pushed, not presented, so
    // nothing presents it.
    EXPECT_EQ(room->anchorItem(), nullptr);
    EXPECT_EQ(room->currentGameId(), 0u);
    EXPECT_TRUE(room->allAnchorItems().isEmpty());
    EXPECT_EQ(room->presentingViewController(), nullptr);
}

TEST_F(DevLive, ControlBarRowStacksALongNamedBarBelowTheMenuEachTap)
{
    // The bar's avatar URL comes from developer.live.avatar; the check below compares against this
    // value.
    setDeveloperSettings({{"live", QVariantMap{{"avatar", "avatar/10001.png"}}}});
    auto* menu = show(new TestLiveUIViewController);
    // Subview count before any tap, used to show that the gift-list row adds nothing to the menu's
    // view.
    const int before = int(menu->view()->subviews().size());
    ASSERT_TRUE(menu->tapRow(QStringLiteral("礼物列表")));
    EXPECT_EQ(int(menu->view()->subviews().size()), before);

    // Tapped twice on purpose: each tap adds a new bar and does not reuse the first, so two bars
    // are expected.
    ASSERT_TRUE(menu->tapRow(QStringLiteral("房间控制层")));
    ASSERT_TRUE(menu->tapRow(QStringLiteral("房间控制层")));
    step(100);
    const QList<LiveControlView*> bars = subviewsOf<LiveControlView>(menu->view());
    ASSERT_EQ(bars.size(), 2);
    // Below the top and below the menu's rows: the bar lies over none of their titles.
    kit::TableView* table = menu->tableView();
    // The bottom of section 0 in the menu view's coordinates. For example, if the rows end at 300
    // in the table and the table starts at 64, this gives 364, and each bar's top must be at or
    // below it.
    const qreal rowsBottom = table->convertRect(table->rectForSection(0), menu->view()).bottom();
    for (LiveControlView* bar : bars) {
        // Each bar is as large as the whole view but starts lower down, so it runs past the view's
        // bottom edge.
        EXPECT_EQ(bar->frame().size(), menu->view()->bounds().size());
        EXPECT_EQ(bar->frame().left(), 0);
        EXPECT_GE(bar->frame().top(), 80);
        EXPECT_GE(bar->frame().top(), rowsBottom);
        EXPECT_EQ(bar->userName(), TestLiveUIViewController::kLongName);
        EXPECT_EQ(bar->lblPeopleCount()->text(), QStringLiteral("9999999人"));
        EXPECT_EQ(bar->userView()->imageURL(), QStringLiteral("avatar/10001.png"));
        // The background is half transparent (alpha 0.5 within 0.01) with a red component of 40.
        EXPECT_NEAR(bar->backgroundColor().alphaF(), 0.5, 0.01);
        EXPECT_EQ(bar->backgroundColor().red(), 40);
    }
    // The newest bar is the last subview, so it is drawn on top of the earlier one.
    EXPECT_EQ(menu->view()->subviews().last(), bars.last());
}

TEST_F(DevLive, GiftRowsPlayOverTheScreenWhileItShows)
{
    auto* menu = show(new TestGiftAnimationViewController);
    EXPECT_EQ(menu->rowTitles(), QStringList({"祖文岚屿", "红心", "玫瑰", "红包", "钻石", "项链", "车", "船"}));
    // While the gift screen shows, the shared gift manager draws into this screen's view.
    EXPECT_EQ(ZVGiftManager::manager()->view(), menu->view());
    // All eight rows are tapped before the single step, so their animations pile up in the
    // emitter's queue.
    for (const QString& row : menu->rowTitles())
        EXPECT_TRUE(menu->tapRow(row));
    step(100);
    // Every gift but the first (it has no large animation) is queued; the first of the queue plays over the menu.
    const QList<GiftAnimationView*> played = ZVGiftManager::manager()->giftAnimationEmitter()->queue();
    // Eight rows minus the first gift, which is not queued, gives seven queued views.
    ASSERT_EQ(played.size(), menu->rowTitles().size() - 1);
    EXPECT_EQ(played.first()->superview(), menu->view());
    // Leaving gives the gift manager back for the next room.
    navigation()->pushViewController(new kit::ViewController, false);
    step(100);
    EXPECT_EQ(ZVGiftManager::manager()->view(), nullptr);
}

// ---- the anchor's and the viewer's links -------------------------------------------------------------

class DevLiveApi : public DevLive {
protected:
    // The users' ids as strings. The cases below also compare them as numbers through toLongLong:
    // 30001 and 30002.
    static inline const QString kAnchor = QStringLiteral("30001");
    static inline const QString kViewer = QStringLiteral("30002");

    // Starts a local game server for each test and adds two users, each with its own token.
    // accounts() hands these tokens to the screen.
    void SetUp() override
    {
        DevLive::SetUp();
        // If the server cannot start, the test stops here and no users are added.
        ASSERT_TRUE(m_game.start());
        // Each account has its own token; the session of the application (none here) plays no part.
        m_game.memoryWorld()->addUser(kAnchor, QStringLiteral("tok-anchor"), QStringLiteral("测试主播"), {}, 0, true);
        m_game.memoryWorld()->addUser(kViewer, QStringLiteral("tok-viewer"), QStringLiteral("测试观众"), {}, 1000);
        // Gives the gift that the screen sends a price on the server, so the send-gift row has a
        // priced gift.
        m_game.memoryWorld()->setGiftPrice(TestLiveAPIViewController::kGiftId, 10);
    }
    void TearDown() override
    {
        // DevLive's teardown, which shuts down the live manager, runs before the server stops.
        DevLive::TearDown();
        m_game.stop();
    }
    // The "accounts" subsection in the form the screen reads. The ids and tokens match the users
    // added in SetUp.
    QVariantMap accounts() const
    {
        return {{"anchor", QVariantMap{{"id", kAnchor}, {"token", "tok-anchor"}}},
                {"viewer", QVariantMap{{"id", kViewer}, {"token", "tok-viewer"}}}};
    }
    // The port is read from the running server, so it is valid only after SetUp has started it.
    QVariantMap gameServer() const { return {{"host", "127.0.0.1"}, {"port", m_game.port()}}; }

    // Its requests() log is what the tests read to see what each row sent.
    devserver::GameServer m_game;
};

TEST_F(DevLiveApi, RowsReachTheServerAsTheTestAccounts)
{
    // Both server and accounts are set before the screen is shown, so it builds its links from
    // them.
    setDeveloperSettings({{"gameServer", gameServer()}, {"accounts", accounts()}});
    ConsoleLines console;
    auto* menu = show(new TestLiveAPIViewController);
    EXPECT_EQ(menu->rowTitles(), QStringList({"主播登录", "主播开始直播", "禁言", "用户登录",
                                              "进入游戏的初始接口(playGame)", "送礼物", "举报主播"}));
    ASSERT_NE(menu->anchorClient(), nullptr);
    ASSERT_NE(menu->playerClient(), nullptr);
    // The anchor link is the screen's own and not the application's shared client.
    ASSERT_NE(menu->anchorClient(), ServiceClient::sharedInstance());

    // Order matters: the anchor logs in before starting the live, and the viewer logs in before
    // playGame. Each step waits for its console line or for its room to be joined.
    menu->tapRow(QStringLiteral("主播登录"));
    ASSERT_TRUE(waitFor([&] { return console.contains(QStringLiteral("主播 login success, userId: ") + kAnchor); }));
    menu->tapRow(QStringLiteral("主播开始直播"));
    // A room id of 0 or more means the anchor's link has joined a room after start live.
    ASSERT_TRUE(waitFor([&] { return menu->anchorClient()->client()->lastJoinedRoomId() >= 0; }));
    menu->tapRow(QStringLiteral("用户登录"));
    ASSERT_TRUE(waitFor([&] { return console.contains(QStringLiteral("玩家 login success, userId: ") + kViewer); }));
    menu->tapRow(QStringLiteral("进入游戏的初始接口(playGame)"));
    ASSERT_TRUE(waitFor([&] { return menu->playerClient()->client()->lastJoinedRoomId() >= 0; }));
    // Gift, report and ban are sent without waiting between them. The loop below waits until each
    // one is logged.
    menu->tapRow(QStringLiteral("送礼物"));
    menu->tapRow(QStringLiteral("举报主播"));
    menu->tapRow(QStringLiteral("禁言"));

    // One case per expected request: the command, the user it must come from, and one integer in
    // its "p" object. A null key checks only the sender.
    const struct {
        const char* command;
        const QString& sender;
        const char* key;
        qint64 value;
    } cases[] = {
        {"startlive", kAnchor, "game_id", 1001},
        {"playgame", kViewer, "user_id", kAnchor.toLongLong()},
        {"sendgift", kViewer, "count", 3},
        {"sendgift", kViewer, "gift_id", 1},
        {"reportuser", kViewer, nullptr, 0},
        {"banuser", kAnchor, "user_id", kViewer.toLongLong()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const QString command = QString::fromLatin1(c.command);
        // Waits until exactly one request of this command is logged, which also catches a command
        // sent twice.
        ASSERT_TRUE(waitFor([&] { return m_game.requests(command).size() == 1; }));
        const devserver::LoggedRequest request = m_game.requests(command).first();
        EXPECT_EQ(request.userName, c.sender);
        if (c.key) {
            const sfs::Object* p = request.params.object("p");
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->toLongLong(c.key), c.value);
        }
    }
    // The ban carries relieve false. The default of true makes a missing key fail too.
    EXPECT_FALSE(m_game.requests(QStringLiteral("banuser")).first().params.object("p")->toBool("relieve", true));
}

TEST_F(DevLiveApi, WithoutTestAccountsTheRowsSayWhatIsMissingAndSendNothing)
{
    // Only the server is set, so both accounts' ids are missing.
    setDeveloperSettings({{"gameServer", gameServer()}});
    ConsoleLines console;
    auto* menu = show(new TestLiveAPIViewController);
    // Every row is tapped, including the ones that depend on an earlier login. None may reach the
    // server.
    for (const QString& row : menu->rowTitles())
        menu->tapRow(row);
    step(500);
    // The console names each missing key in quotes as its full dotted path.
    EXPECT_TRUE(console.contains(QStringLiteral("\"accounts.anchor.id\"")));
    EXPECT_TRUE(console.contains(QStringLiteral("\"accounts.viewer.id\"")));
    EXPECT_FALSE(menu->anchorClient()->isLogining());
    EXPECT_FALSE(menu->playerClient()->isLogining());
    // No request of any command reached the server.
    EXPECT_TRUE(m_game.requests().isEmpty());
}

TEST_F(DevLiveApi, AWrongTokenIsRefusedAndReported)
{
    QVariantMap wrong = accounts();
    // The anchor keeps its id but uses the viewer's token, which the server refuses.
    wrong["anchor"] = QVariantMap{{"id", kAnchor}, {"token", "tok-viewer"}};
    setDeveloperSettings({{"gameServer", gameServer()}, {"accounts", wrong}});
    ConsoleLines console;
    auto* menu = show(new TestLiveAPIViewController);
    menu->tapRow(QStringLiteral("主播登录"));
    ASSERT_TRUE(waitFor([&] { return console.contains(QStringLiteral("主播 login failed, error: ")); }));
    // After a refused login the anchor link is not logged in.
    EXPECT_FALSE(menu->anchorClient()->isLogin());
}

// ---- the shared live control on the local RTMP server ---------------------------------------------------

class DevLivePlayer : public DevLive {
protected:
    void SetUp() override
    {
        DevLive::SetUp();
        // Every test in this group runs with the publisher's source set to "test".
        kit::Settings::shared().setOverride(QStringLiteral("media.publisher.source"), QStringLiteral("test"));
    }
    // Returns every matching button, not only the first, so a test can count duplicates added by
    // repeated appearances.
    QList<KXMainButton*> buttonsTitled(TestLivePlayerViewController* screen, const QString& title) const
    {
        QList<KXMainButton*> found;
        for (KXMainButton* b : subviewsOf<KXMainButton>(screen->view()))
            if (b->titleForState(kit::ControlStateNormal) == title)
                found.append(b);
        return found;
    }
};

TEST_F(DevLivePlayer, PlaysAndPublishesTheDevserversTestStreams)
{
    testsupport::LiveWorldFixture world;
    // Starts the local world with its test streams. If it fails, its error text is printed with
    // the failure.
    ASSERT_TRUE(world.start({.streams = true})) << world.error().toStdString();
    // The fixtures exactly as the devserver writes them for a run.
    setDeveloperSettings(world.server().appConfig().value("developer").toObject().toVariantMap());

    auto* screen = show(new TestLivePlayerViewController);
    // Exactly one play button after the first appearance; the end of the test checks for two.
    ASSERT_EQ(buttonsTitled(screen, TestLivePlayerViewController::kPlayTitle).size(), 1);
    KXMainButton* play = buttonsTitled(screen, TestLivePlayerViewController::kPlayTitle).first();
    KXMainButton* publish = buttonsTitled(screen, TestLivePlayerViewController::kPublishTitle).first();
    // The play button is 120 by 40, with x at half the width minus 160 and y at half the height
    // minus 20. For a 400 by 800 view that is (40, 380, 120, 40).
    EXPECT_EQ(play->frame(), QRectF(screen->view()->width() / 2 - 160, screen->view()->height() / 2 - 20, 120, 40));
    EXPECT_EQ(play->titleColorForState(kit::ControlStateNormal), QColor(Qt::red));

    tap(play);
    LiveManager* manager = LiveManager::manager();
    // Playing puts a player control into the shared live manager. Publishing below replaces it
    // with a capture control.
    ASSERT_TRUE(qobject_cast<Live7NPlayerControl*>(manager->control()));
    // Waits up to 30 seconds, since the player must connect to the local stream first.
    ASSERT_TRUE(waitFor([&] { return manager->playing(); }, 30000));
    kit::View* video = manager->view();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->superview(), screen->view());
    // The video view is put onto the screen's view, full width and 200 high, starting at y 100.
    EXPECT_EQ(video->frame(), QRectF(0, 100, screen->view()->width(), 200));
    // The same address again keeps the running player.
    LiveControl* player = manager->control();
    tap(play);
    EXPECT_EQ(manager->control(), player);

    tap(publish);
    auto* capture = qobject_cast<Live7NCaptureControl*>(manager->control());
    ASSERT_NE(capture, nullptr);
    ASSERT_TRUE(waitFor([&] { return capture->sessionState() == media::StreamPublisher::State::Connected; }, 30000));
    // A successful publish raises no alert.
    EXPECT_TRUE(alerts().isEmpty());

    // A second appearance adds a second pair over the first.
    navigation()->pushViewController(new kit::ViewController, false);
    step(100);
    navigation()->popViewController(false);
    step(100);
    EXPECT_EQ(buttonsTitled(screen, TestLivePlayerViewController::kPlayTitle).size(), 2);
    EXPECT_EQ(buttonsTitled(screen, TestLivePlayerViewController::kPublishTitle).size(), 2);
}

TEST_F(DevLivePlayer, AFailureOffersToRetryTheSameStreamOrToQuit)
{
    // A stream description the publisher refuses.
    setDeveloperSettings({{"streams", QVariantMap{{"publish", QVariantMap{{"disabled", true}}}}}});
    auto* screen = show(new TestLivePlayerViewController);
    // Calls publish directly instead of tapping its button.
    screen->publish();
    LiveManager* manager = LiveManager::manager();
    ASSERT_TRUE(waitFor([&] { return !alerts().isEmpty(); }));
    EXPECT_EQ(lastAlert()->title, QStringLiteral("直播出错"));
    EXPECT_EQ(lastAlert()->message, QStringLiteral("是否要重试"));
    EXPECT_EQ(lastAlert()->cancelTitle, QStringLiteral("退出"));
    EXPECT_EQ(lastAlert()->doTitle, QStringLiteral("重试"));

    // A QPointer, so the comparison below still works if the manager deletes the failed control.
    const QPointer<LiveControl> failed = manager->control();
    const QString url = manager->url();
    // Tapping without the second argument takes the retry path: a new control, the same url, and
    // still publishing.
    tapAlert(lastAlert());
    step(500);
    ASSERT_NE(manager->control(), nullptr);
    EXPECT_NE(manager->control(), failed.data());
    EXPECT_EQ(manager->url(), url);
    EXPECT_TRUE(manager->isPush());

    // With true, the quit path: the manager drops its control and its url.
    tapAlert(lastAlert(), true);
    EXPECT_EQ(manager->control(), nullptr);
    EXPECT_TRUE(manager->url().isEmpty());
}

} // namespace DevLiveTestCases
