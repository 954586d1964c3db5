/*
 * Drives the app end to end against an in-process devserver, the way a user would. SetUp starts
 * the live world and writes its app config to a temporary file named by APP_CONFIG. It also
 * presets user defaults so the first-launch and per-game first-open screens are skipped, and
 * observes the round commands' service notifications, counting them and keeping a trail of the
 * last twelve. Tests then launch, log in, and enter rooms through lobby rows, tapping views with
 * synthesized mouse events at a point the hit test confirms. Every waitFor poll also counts new
 * message banners and watches the result pop-up, filling a RoundLog that takeLog hands out and
 * expectRoundClean checks.
 */
#include "PlaythroughFixture.h"

#include "App/AppDelegate.h"
#include "App/DataCenter.h"
#include "App/MessageBanner.h"
#include "App/SceneMap.h"
#include "Game/FlopCard/FlopCardPlayerGameView.h"
#include "Game/Framework/GameView.h"
#include "Game/Framework/GameWinResultView.h"
#include "App/Model/ZVLiveItem.h"
#include "Home/GameListAnchorCell.h"
#include "Home/GameListCellItem.h"
#include "Home/GameListUserCell.h"
#include "Home/GameListViewController.h"
#include "Http/ApiCall.h"
#include "Live/Model/LiveManager.h"
#include "Live/LiveControlView.h"
#include "Live/LiveMenuView.h"
#include "Live/RoomScene.h"
#include "Login/LoginViewController.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Live/UserLiveProtocolViewController.h"
#include "Login/RegViewController.h"
#include "My/ChongZhi/PendingChargeOrders.h"
#include "Service/ChatManager.h"
#include "Service/LogUtil.h"
#include "Service/ServiceClientManager.h"
#include "Utils/Tools.h"
#include "devserver/game/GameServer.h"
#include "devserver/game/RoundEngine.h"
#include "devserver/http/HttpServer.h"
#include "devserver/http/World.h"
#include "sdk/AlipayApp.h"
#include "sdk/AppStore.h"
#include "sdk/WeChatApp.h"

#include "kit/Button.h"
#include "kit/Clock.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/NavigationController.h"
#include "kit/NotificationCenter.h"
#include "kit/Settings.h"
#include "kit/TabBarController.h"
#include "kit/TableView.h"
#include "kit/TextField.h"
#include "kit/UserDefaults.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTest>

namespace playthrough {

namespace PlaythroughFixtureDetail {

// Scene name that launchAndLogIn waits for as the sign that the login reached the lobby.
const QString kTabBar = QStringLiteral("GameListTabBarController");
// Each command here gets a notification observer in SetUp, a counter in m_received and entries in
// the trail.
const QStringList kCommands = {QStringLiteral("playgame"), QStringLiteral("startgame"), QStringLiteral("draw"),
                               QStringLiteral("startbet"), QStringLiteral("endbet"),    QStringLiteral("flop"),
                               QStringLiteral("result"),   QStringLiteral("endlive")};
// Game ids whose first-open keys SetUp marks as already seen, so no first-open screen stands
// between the lobby and a room.
constexpr int kGames[] = {1001, 1002, 1003, 1004, 1005};

// A view that puts something on screen of its own.
bool draws(const kit::View* view)
{
    // Any background with some alpha counts as drawing, whatever the view's class.
    if (view->backgroundColor().alpha() > 0)
        return true;
    // An image view with a clear background draws only if it has an image.
    if (auto* image = qobject_cast<const kit::ImageView*>(view))
        return !image->image().isNull();
    if (auto* label = qobject_cast<const kit::Label*>(view))
        return !label->text().isEmpty();
    // Other classes with a clear background count as not drawing; coveringView checks their
    // drawing subviews as separate items.
    return false;
}

QString describe(const kit::View* view)
{
    // Converting to nullptr gives scene coordinates, so a view 100 wide and 30 high at (10, 20)
    // reads "<class> at (10, 20, 100 x 30)".
    const QRectF r = view->convertRect(view->bounds(), nullptr);
    return QStringLiteral("%1 at (%2, %3, %4 x %5)")
        .arg(QString::fromLatin1(view->metaObject()->className()))
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

GameListViewController* lobbyOf(kit::Window* window)
{
    // Each step yields nullptr on a missing or differently typed controller, so callers can poll
    // this while the login screen is still up.
    auto* tabs = window ? qobject_cast<kit::TabBarController*>(window->rootViewController()) : nullptr;
    // value(0) gives nullptr on an empty list instead of failing, which keeps the chain safe to
    // poll before the tabs are filled.
    auto* nav = tabs ? qobject_cast<kit::NavigationController*>(tabs->viewControllers().value(0)) : nullptr;
    return nav ? qobject_cast<GameListViewController*>(nav->viewControllers().value(0)) : nullptr;
}

} // namespace PlaythroughFixtureDetail

using namespace PlaythroughFixtureDetail;

// ---- set-up -------------------------------------------------------------------------------------------

void PlaythroughFixture::SetUp()
{
    // Turns the shared clock's manual mode off; watchResultViews reads kit::Clock::shared().now()
    // for its 300 ms check.
    kit::Clock::shared().setManual(false);
    testsupport::LiveWorldOptions options;
    options.streams = true;
    options.secondMs = 1000;
    // Any value of PLAYTHROUGH_CONFIGURED_PHASES turns shortPhases off; the value itself is not
    // read.
    options.shortPhases = !qEnvironmentVariableIsSet("PLAYTHROUGH_CONFIGURED_PHASES");
    // A fatal assertion here ends SetUp only; gtest still runs TearDown, which restores whatever
    // was changed before the failure.
    ASSERT_TRUE(m_world.start(options)) << m_world.error().toStdString();

    // The settings file the devserver writes for ./run.sh, named by APP_CONFIG as there.
    ASSERT_TRUE(m_dir.isValid());
    const QString config = m_dir.filePath(QStringLiteral("app-config.json"));
    // QSaveFile writes to a temporary file and renames it only on commit, so no reader sees a
    // half-written config.
    QSaveFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    file.write(QJsonDocument(server().appConfig()).toJson());
    ASSERT_TRUE(file.commit());
    // Whether the variable existed is kept apart from its value, so TearDown can unset it rather
    // than leave it set to an empty string.
    m_hadAppConfig = qEnvironmentVariableIsSet("APP_CONFIG");
    m_oldAppConfig = qgetenv("APP_CONFIG");
    qputenv("APP_CONFIG", config.toUtf8());
    // Reloaded now so Settings reads the new APP_CONFIG before launch creates the app.
    kit::Settings::shared().reload();

    // The user has launched the application before and read each game's help page.
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    QStringList keys{AppDelegate::kFirstLaunchKey};
    for (int game : kGames)
        keys.append(GameListViewController::firstOpenKey(game));
    for (const QString& key : keys) {
        // The previous value is kept before it is overwritten; an invalid QVariant records that
        // the key was absent, and TearDown removes it again.
        m_oldDefaults.append({key, defaults.objectForKey(key)});
        defaults.setObject(QStringLiteral("1"), key);
    }
    // The anchor's live agreement is his to accept.
    m_oldDefaults.append({GameListViewController::kHasReadUserProtocolKey,
                          defaults.objectForKey(GameListViewController::kHasReadUserProtocolKey)});
    // With the key removed, goLive meets the agreement page and accepts it through the UI.
    defaults.removeObject(GameListViewController::kHasReadUserProtocolKey);

    // The observers are registered against this object; TearDown resets it before stopping the
    // world.
    m_observers = std::make_unique<QObject>();
    // Zero point for every timestamp the fixture keeps: trail entries, the last startbet and stake
    // taps.
    m_since.start();
    for (const QString& command : kCommands) {
        kit::NotificationCenter::defaultCenter().addObserver(
            m_observers.get(), LogUtil::serviceNotificationNameForCommand(command), [this, command](const kit::Notification&) {
                // Per-command count of notifications since SetUp.
                ++m_received[command];
                if (command == QLatin1String("startbet"))
                    m_lastStartbetMs = m_since.elapsed();
                if (command == QLatin1String("playgame")) {
                    const devserver::Round* round = serverRound();
                    // Snapshot of the server round at the moment of arrival; -1 (or window 0) when
                    // there is no round. enterDemoRoomWhen waits for this to become 0 or more.
                    m_arrivalRound = round ? round->number() : -1;
                    m_arrivalStatus = round ? round->status() : -1;
                    m_arrivalWindow = round ? round->window() : 0;
                }
                // Entries read like "startbet at 12.3 s"; only the last 12 are kept, for
                // lost-stake messages.
                m_trail.append(QStringLiteral("%1 at %2 s").arg(command).arg(m_since.elapsed() / 1000.0, 0, 'f', 1));
                if (m_trail.size() > 12)
                    m_trail.removeFirst();
            });
    }
}

void PlaythroughFixture::TearDown()
{
    // The app is killed first, while the world is still running.
    kill();
    m_observers.reset();
    m_world.stop();
    // DataCenter is process-wide, so the login and config model are cleared to start the next test
    // logged out.
    DataCenter::sharedInstance()->clearLogin();
    DataCenter::sharedInstance()->setConfigModel(nullptr);
    // Overrides are cleared and Settings reloaded after APP_CONFIG is put back, so it reads the
    // restored config.
    kit::Settings::shared().clearOverrides();
    if (m_hadAppConfig)
        qputenv("APP_CONFIG", m_oldAppConfig);
    else
        qunsetenv("APP_CONFIG");
    kit::Settings::shared().reload();
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    // Each saved default is put back, or removed if it was absent before SetUp.
    for (const auto& [key, value] : std::as_const(m_oldDefaults)) {
        if (value.isValid())
            defaults.setObject(value, key);
        else
            defaults.removeObject(key);
    }
}

// ---- the user's way in --------------------------------------------------------------------------------

void PlaythroughFixture::launch()
{
    // Each launch builds a fresh delegate; kill destroys it.
    m_delegate = std::make_unique<AppDelegate>();
    // A fatal failure returns only from launch, so callers must check HasFatalFailure, as
    // launchAndLogIn does.
    ASSERT_TRUE(m_delegate->didFinishLaunchingWithOptions({}));
    // window() returns nullptr before this point, so launch must come before any tap or wait that
    // uses it.
    window()->show(); // offscreen: a desktop view that paints, but no screen
}

void PlaythroughFixture::kill()
{
    // The controllers are detached first, before the managers they use are shut down and cleared.
    if (window())
        window()->setRootViewController(nullptr);
    // m_room points into the controllers just released; clearing it keeps gameView() and
    // watchResultViews away from them.
    m_room = nullptr;
    LiveManager::manager()->shutDown();
    LiveManager::manager()->clear();
    ServiceClientManager::purgeInstance();
    ChatManager::manager()->reset();
    // Flushes objects queued with deleteLater by the shutdowns above, before the delegate goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_delegate.reset();
    // The payment applications were of this run: what they were sending goes with it.
    sdk::AlipayApp::setShared(std::make_unique<sdk::AlipayApp>());
    sdk::WeChatApp::setShared(std::make_unique<sdk::WeChatApp>());
    sdk::AppStore::setShared(std::make_unique<sdk::AppStore>());
    // The shared pending orders are pointed at their own store path again.
    PendingChargeOrders::shared().useStore(PendingChargeOrders::shared().storePath());
    // A second flush, for objects the delegate's destruction queued for deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void PlaythroughFixture::launchAndLogIn(const QString& phone)
{
    launch();
    // launch's ASSERT only returned from launch; this stops the login from running on a missing
    // window.
    if (::testing::Test::HasFatalFailure())
        return;

    LoginViewController* social = nullptr;
    ASSERT_TRUE(waitFor([&] {
        // Polled for up to 20 s: the root must be a navigation controller whose top is the login
        // screen with a phone button.
        auto* nav = qobject_cast<kit::NavigationController*>(window()->rootViewController());
        social = nav ? qobject_cast<LoginViewController*>(nav->topViewController()) : nullptr;
        return social && social->phoneBtn();
    }, 20000)) << "no login screen";
    tap(social->phoneBtn());
    RegViewController* reg = nullptr;
    ASSERT_TRUE(waitFor([&] {
        reg = qobject_cast<RegViewController*>(social->navigationController()->topViewController());
        // An empty animationKeys list means the push animation has finished, so the taps below
        // land on fields that are at rest.
        return reg && reg->view()->animationKeys().isEmpty();
    })) << "no phone login";
    // Each field is tapped before insertText so it takes focus as a user's field would.
    tap(reg->txtFieldPhone());
    reg->txtFieldPhone()->insertText(phone);
    tap(reg->txtFieldCode());
    // The code is the one the devserver world issued.
    reg->txtFieldCode()->insertText(server().world()->smsCode());
    tap(reg->btnLogin());
    // Up to 30 s for the root scene to become the tab bar; the login model must exist once it
    // does.
    ASSERT_TRUE(waitFor([this] { return SceneMap::sceneName(window()->rootViewController()) == kTabBar; }, 30000))
        << "the login did not reach the lobby";
    ASSERT_TRUE(DataCenter::sharedInstance()->loginModel());
}

GameListViewController* PlaythroughFixture::lobby() const
{
    return lobbyOf(window());
}

GameView* PlaythroughFixture::enterDemoRoom(int gameId)
{
    const QString anchor = demoAnchorOf(gameId);
    int thumbnail = -1;
    kit::TableViewCell* cell = lobbyRow(gameId, [&](const GameListCellItem* item) {
        // Only the first kThumbnails live items appear as thumbnails; thumbnail ends up as the
        // last of them whose member is the demo anchor.
        for (int i = 0; i < item->liveList.size() && i < GameListUserCell::kThumbnails; ++i) {
            const ZVLiveItem* live = item->liveList.at(i);
            if (live->live_member_info && live->live_member_info->member_id() == anchor)
                thumbnail = i;
        }
        // lobbyRow keeps polling until a row of this game shows the anchor among its thumbnails.
        return thumbnail >= 0;
    });
    auto* row = qobject_cast<GameListUserCell*>(cell);
    // EXPECT rather than ASSERT, since this function returns a value.
    EXPECT_TRUE(row) << "the lobby does not list the demo anchor of " << gameId;
    // The thumbnail index picks the anchor view to tap within the row.
    return row ? openRoom(row->anchorViews.at(thumbnail), anchor) : nullptr;
}

GameView* PlaythroughFixture::enterDemoRoomWhen(int gameId, const std::function<bool(const devserver::Round&)>& when)
{
    // Set before waiting so serverRound looks up the demo anchor's round, not the user's own.
    m_anchorId = demoAnchorOf(gameId);
    // The predicate sees a round only once the server has one; when() decides the moment to enter.
    const bool due = waitFor([&] { return serverRound() && when(*serverRound()); }, kPhaseWaitMs);
    EXPECT_TRUE(due) << "the round never came to the moment of the arrival";
    if (!due)
        return nullptr;
    // Reset to -1 so the wait below is satisfied only by this entry's "playgame".
    m_arrivalRound = -1;
    GameView* view = enterDemoRoom(gameId);
    EXPECT_TRUE(waitFor([&] { return m_arrivalRound >= 0; })) << "no \"playgame\" reply";
    return view;
}

void PlaythroughFixture::leaveRoom()
{
    // Kept locally because the lambdas below run while m_room could change.
    RoomScene* room = m_room;
    ASSERT_TRUE(room && room->contentView());
    GameListViewController* home = lobby();
    ASSERT_TRUE(home);
    tap(room->contentView()->btnClose());
    LiveMenuView* menu = nullptr;
    kit::TableViewCell* exit = nullptr;
    ASSERT_TRUE(waitFor([&] {
        menu = room->liveMenuView();
        // The exit row of the menu opened by the close button; polled until that cell is tappable.
        exit = menu ? menu->menuTableView()->cellForRow(kit::IndexPath::forRow(LiveMenuView::kExitRow, 0)) : nullptr;
        return exit && tappable(exit);
    })) << "the room's menu shows no exit";
    tap(exit);
    // The room counts as closed once the lobby presents nothing.
    ASSERT_TRUE(waitFor([&] { return !home->presentedViewController(); }, 20000)) << "the room did not close";
    m_room = nullptr;
}

GameView* PlaythroughFixture::goLive(int gameId)
{
    // Before his first live the lobby shows the anchor the live agreement, which he accepts.
    UserLiveProtocolViewController* agreement = nullptr;
    auto findAgreement = [&] {
        kit::ViewController* top = window()->rootViewController();
        // Walks the presented controllers to the topmost, where the agreement appears.
        while (top && top->presentedViewController())
            top = top->presentedViewController();
        auto* nav = qobject_cast<kit::NavigationController*>(top);
        agreement = nav ? qobject_cast<UserLiveProtocolViewController*>(nav->topViewController()) : nullptr;
        // The agreement is found only when its agree button exists and no animation is running on
        // its view.
        return agreement && agreement->agreeBtn() && agreement->view()->animationKeys().isEmpty();
    };
    // If no agreement appears within 5 s (already accepted), the agreement step is skipped.
    if (waitFor(findAgreement, 5000)) {
        // He waits until the page has loaded (its progress covers the screen meanwhile).
        waitFor([&] { return findAgreement() && window()->hitTest(agreement->agreeBtn()->convertPoint(
                                                    agreement->agreeBtn()->boundsCenter(), nullptr))
                                 == agreement->agreeBtn(); },
                20000);
        // Captured before the tap, for the failure message below.
        const QString hit = hitViewAt(agreement->agreeBtn());
        tap(agreement->agreeBtn());
        // findAgreement sets agreement to nullptr once the page is gone, so both conditions hold
        // only then.
        EXPECT_TRUE(waitFor([&] { return !findAgreement() && !agreement; }, 10000))
            << "the agreement stays (the tap went to " << hit.toStdString() << ", accepted "
            << kit::UserDefaults::standard().boolForKey(GameListViewController::kHasReadUserProtocolKey) << ")";
    }
    // Any row of the game is accepted; it must be an anchor cell with a create-room button.
    auto* row = qobject_cast<GameListAnchorCell*>(lobbyRow(gameId, [](const GameListCellItem*) { return true; }));
    EXPECT_TRUE(row && row->createRoomBtn) << "the lobby has no anchor's row of " << gameId;
    // The room's round is keyed by the anchor id, which for the user's own live is his user id.
    return row && row->createRoomBtn ? openRoom(row->createRoomBtn, userId()) : nullptr;
}

kit::TableViewCell* PlaythroughFixture::lobbyRow(int gameId, const std::function<bool(const GameListCellItem*)>& ready)
{
    GameListViewController* lobby = nullptr;
    int row = -1;
    const bool listed = waitFor([&] {
        lobby = lobbyOf(window());
        for (int r = 0; lobby && r < lobby->rows().size(); ++r) {
            // Rows are re-read on each poll; row ends up as the last row of the game that passes
            // ready().
            if (lobby->rows().at(r)->gameID == gameId && ready(lobby->rows().at(r)))
                row = r;
        }
        return row >= 0;
    }, 30000);
    if (!listed)
        return nullptr;
    const kit::IndexPath index = kit::IndexPath::forRow(row, 0);
    // Scrolled to the middle without animation and laid out at once, so cellForRow is asked after
    // the table has moved.
    lobby->tableView()->scrollToRow(index, kit::TableViewScrollPosition::Middle, false);
    kit::View::layoutPendingViews();
    return lobby->tableView()->cellForRow(index);
}

GameView* PlaythroughFixture::openRoom(kit::View* button, const QString& anchor)
{
    GameListViewController* lobby = lobbyOf(window());
    tap(button);
    const bool opened = waitFor([&] {
        // m_anchorId is set inside the predicate so serverRound in the same check looks up this
        // anchor's round.
        m_room = qobject_cast<RoomScene*>(lobby->presentedViewController());
        m_anchorId = anchor;
        // Up to 60 s for the room, its game view and the server round to exist together.
        return m_room && m_room->gameView() && serverRound();
    }, 60000);
    EXPECT_TRUE(opened) << "the room of " << anchor.toStdString() << " shows no game (room " << bool(m_room)
                        << ", game view " << bool(m_room && m_room->gameView()) << ", server round " << bool(serverRound())
                        << ")";
    if (!opened)
        return nullptr;
    // Baseline for waitForBettingOpen: startbets counted before the room opened do not open a
    // window.
    m_startbetsSeen = received(QStringLiteral("startbet"));
    return m_room->gameView();
}

// ---- taps and waits -----------------------------------------------------------------------------------

namespace PlaythroughFixtureDetail {

// Where a user taps the view: its centre, or else the point nearest the centre where the view shows (a
// card half under a bar is tapped on its visible half).
QPointF touchPoint(kit::Window* window, kit::View* view)
{
    const QRectF b = view->bounds();
    const QPointF centre = view->convertPoint(b.center(), nullptr);
    // Tries up to 21 points, row offsets in this order, each with dx 0, -0.25, 0.25; for a 100 x
    // 40 view the second try sits 25 left of the centre.
    for (qreal dy : {0.0, -0.15, -0.3, -0.4, 0.15, 0.3, 0.4}) {
        for (qreal dx : {0.0, -0.25, 0.25}) {
            const QPointF at = view->convertPoint(b.center() + QPointF(dx * b.width(), dy * b.height()), nullptr);
            kit::View* hit = window->hitTest(at);
            // A hit on the view or any descendant counts as reaching it.
            if (hit && (hit == view || view->isAncestorOf(hit)))
                return at;
        }
    }
    // If every point is covered, the centre is used anyway.
    return centre;
}

void sendMouse(kit::Window* window, const QPointF& at, QEvent::Type type)
{
    QGraphicsView* desktop = window->graphicsView();
    if (!desktop) {
        // Without a graphics view the window takes the press or release directly in scene
        // coordinates.
        type == QEvent::MouseButtonPress ? window->press(at) : window->release(at);
        return;
    }
    // Scene coordinates are mapped to viewport pixels, since QTest delivers the event to the
    // viewport widget.
    const QPoint pixel = desktop->mapFromScene(at);
    if (type == QEvent::MouseButtonPress)
        QTest::mousePress(desktop->viewport(), Qt::LeftButton, Qt::NoModifier, pixel);
    else
        QTest::mouseRelease(desktop->viewport(), Qt::LeftButton, Qt::NoModifier, pixel);
}

void sendMouse(kit::Window* window, kit::View* view, QEvent::Type type)
{
    // Pending layout is applied first, so the touch point uses current geometry.
    kit::View::layoutPendingViews();
    sendMouse(window, touchPoint(window, view), type);
}

} // namespace PlaythroughFixtureDetail

void PlaythroughFixture::tap(kit::View* view)
{
    press(view);
    // Press and release each compute their touch point; they match when nothing moved in between.
    release(view);
}

void PlaythroughFixture::tapAt(const QPointF& point)
{
    ASSERT_TRUE(window());
    sendMouse(window(), point, QEvent::MouseButtonPress);
    sendMouse(window(), point, QEvent::MouseButtonRelease);
    // Checked right after the release, so a banner raised by the tap is counted.
    noteBanner();
}

void PlaythroughFixture::press(kit::View* view)
{
    ASSERT_TRUE(view);
    sendMouse(window(), view, QEvent::MouseButtonPress);
}

void PlaythroughFixture::release(kit::View* view)
{
    ASSERT_TRUE(view);
    sendMouse(window(), view, QEvent::MouseButtonRelease);
    noteBanner();
}

bool PlaythroughFixture::waitFor(const std::function<bool()>& pred, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // Each pass notes banners and watches result views before testing pred.
        noteBanner();
        watchResultViews();
        // pred is tested at least once, even with a timeout of 0.
        if (pred())
            return true;
        // After the timeout, pred has just been checked once more and was false.
        if (timer.elapsed() > timeoutMs)
            return false;
        // qWait processes events while it sleeps, so the app, server and timers move on between
        // checks.
        QTest::qWait(10);
    }
}

void PlaythroughFixture::hold(int ms)
{
    QElapsedTimer timer;
    timer.start();
    // waitFor rather than a plain sleep, so banners and result pop-ups are still watched; ms +
    // 1000 only bounds the loop.
    waitFor([&] { return timer.elapsed() >= ms; }, ms + 1000);
}

// ---- the server's side --------------------------------------------------------------------------------

QString PlaythroughFixture::userId() const
{
    const LoginModel* session = DataCenter::sharedInstance()->loginModel();
    // Empty when nobody is logged in.
    return session ? session->ID : QString();
}

kit::Window* PlaythroughFixture::window() const
{
    return m_delegate ? m_delegate->window() : nullptr;
}

GameView* PlaythroughFixture::gameView() const
{
    return m_room ? m_room->gameView() : nullptr;
}

const devserver::Round* PlaythroughFixture::serverRound() const
{
    // An empty m_anchorId means the user's own round, as for an anchor who went live.
    const QString anchor = m_anchorId.isEmpty() ? userId() : m_anchorId;
    // Rounds are keyed "live_" plus the anchor id; const_cast because server() is non-const.
    return const_cast<PlaythroughFixture*>(this)->server().rounds()->round(QStringLiteral("live_") + anchor);
}

int PlaythroughFixture::secondsLeft() const
{
    const devserver::Round* round = serverRound();
    // 0 when there is no round.
    return round ? round->left() : 0;
}

bool PlaythroughFixture::betWindowHasTime() const
{
    const devserver::Round* round = serverRound();
    // Needs at least 3 seconds of betting left, so with left() at 2 a stake is no longer
    // attempted.
    return round && round->status() == devserver::Round::Betting && round->left() >= 3;
}

int PlaythroughFixture::requestsSent(const QString& command) const
{
    const QString user = userId();
    int n = 0;
    for (const devserver::LoggedRequest& request : const_cast<PlaythroughFixture*>(this)->server().game()->requests(command))
        n += request.userName == user ? 1 : 0;
    return n;
}

bool PlaythroughFixture::waitForBettingOpen(int window, int timeoutMs)
{
    // A window whose "startbet" came a while ago (the test was busy elsewhere, on a loaded machine) may be
    // about to close: it is passed over for the next one, which leaves a user's time to stake.
    const bool open = waitFor([&] {
        const devserver::Round* round = serverRound();
        // When the latest startbet is older than kFreshWindowMs, the unseen ones are marked seen,
        // so only a later startbet opens a window.
        if (received(QStringLiteral("startbet")) > m_startbetsSeen && m_since.elapsed() - m_lastStartbetMs > kFreshWindowMs)
            m_startbetsSeen = received(QStringLiteral("startbet"));
        // Any other state, or another window, keeps the wait going.
        if (!round || round->status() != devserver::Round::Betting || round->window() != window)
            return false;
        // A user who arrived during this window of this round may use it once, without a new
        // startbet, while at least 3 s remain.
        const bool arrivedInIt = m_arrivalRound == round->number() && m_arrivalStatus == devserver::Round::Betting
            && m_arrivalWindow == window && m_windowTakenRound != round->number() && betWindowHasTime();
        return received(QStringLiteral("startbet")) > m_startbetsSeen || arrivedInIt;
    }, timeoutMs);
    // The seen count is resynced whether or not the wait succeeded.
    m_startbetsSeen = received(QStringLiteral("startbet"));
    if (open)
        m_windowTakenRound = serverRound()->number();
    return open;
}

bool PlaythroughFixture::waitForReceived(const QString& command, int n, int timeoutMs)
{
    return waitFor([&] { return received(command) >= n; }, timeoutMs);
}

qint64 PlaythroughFixture::serverBalance() const
{
    const LoginModel* session = DataCenter::sharedInstance()->loginModel();
    // Queries the server's user_info API with the session token, or an empty token when logged
    // out.
    const httptest::Outcome out = httptest::callApi(const_cast<PlaythroughFixture*>(this)->server().http()->apiBaseUrl(),
                                                    QStringLiteral("user_info"),
                                                    {{"user_token", session ? session->token : QString()}});
    // member_gold comes as a string; a missing field or non-number gives 0.
    return out.json().value("value").toObject().value("member_gold").toString().toLongLong();
}

::testing::AssertionResult PlaythroughFixture::balanceShownMatchesServer(const kit::Label* label, int timeoutMs)
{
    if (!label)
        return ::testing::AssertionFailure() << "no balance on screen";
    QElapsedTimer timer;
    timer.start();
    QString expected;
    for (;;) {
        // The server is queried again on each pass, since either side may still be settling.
        expected = Tools::formattedCoinString(serverBalance());
        if (label->text() == expected)
            return ::testing::AssertionSuccess();
        if (timer.elapsed() > timeoutMs)
            break;
        const QString shown = label->text();
        // Waits up to 500 ms for the label to change before comparing again.
        waitFor([&] { return label->text() != shown; }, 500);
    }
    return ::testing::AssertionFailure() << "the screen shows " << label->text().toStdString()
                                         << ", the server's record " << expected.toStdString();
}

// ---- stakes and results -------------------------------------------------------------------------------

void PlaythroughFixture::tapStake(kit::View* target, const QString& what)
{
    // A user taps what he sees: a card still turning up is waited for while the window lasts.
    waitFor([&] { return tappable(target) || !betWindowHasTime(); }, 5000);
    // Snapshots taken before the tap, against which the outcome is judged.
    const int sentBefore = requestsSent(QStringLiteral("bet"));
    const int bannersBefore = m_banners;
    const int leftAtTap = secondsLeft();
    const qint64 tappedAt = m_since.elapsed();
    const QString hitAtTap = hitViewAt(target);
    ++m_log.stakes;
    tap(target);
    // Up to 8 s for a bet request from this user or a new banner.
    waitFor([&] { return requestsSent(QStringLiteral("bet")) > sentBefore || m_banners > bannersBefore; }, 8000);
    // A request sent counts first; a banner alone counts as a refusal; neither records the tap as
    // lost, with the time left, tap time, hit view and recent trail.
    if (requestsSent(QStringLiteral("bet")) > sentBefore)
        ++m_log.sent;
    else if (m_banners > bannersBefore)
        ++m_log.refused;
    else
        m_log.lost.append(QStringLiteral("%1 with %2 s of betting left at %3 s (the tap went to %4; received before: %5)")
                              .arg(what)
                              .arg(leftAtTap)
                              .arg(tappedAt / 1000.0, 0, 'f', 1)
                              .arg(hitAtTap, m_trail.join(QStringLiteral(", "))));
}

bool PlaythroughFixture::tappable(kit::View* view) const
{
    // A view without a scene is not on screen.
    if (!view || !window() || !view->scene())
        return false;
    kit::View::layoutPendingViews();
    kit::View* hit = window()->hitTest(touchPoint(window(), view));
    // Same rule as touchPoint; when touchPoint falls back to the centre, this hit test decides.
    return hit && (hit == view || view->isAncestorOf(hit));
}

QString PlaythroughFixture::hitViewAt(kit::View* target) const
{
    kit::Window* root = window();
    if (!root)
        return QStringLiteral("nothing");
    // Uses the exact centre, unlike touchPoint, to show what covers the middle of the target.
    kit::View* hit = root->hitTest(target->convertPoint(target->boundsCenter(), nullptr));
    if (!hit)
        return QStringLiteral("nothing");
    // The hit view and the views it lies in, up to the game's view.
    QStringList chain{describe(hit)};
    // At most 6 entries, stopping at the first GameView.
    for (kit::View* up = hit->superview(); up && chain.size() < 6; up = up->superview()) {
        chain.append(QString::fromLatin1(up->metaObject()->className()));
        if (qobject_cast<GameView*>(up))
            break;
    }
    return chain.join(QStringLiteral(" in "));
}

void PlaythroughFixture::noteBanner()
{
    MessageBanner* current = MessageBanner::current();
    // Each distinct banner object is counted once, however many polls see it.
    if (current && current != m_lastBanner) {
        m_lastBanner = current;
        ++m_banners;
    }
}

void PlaythroughFixture::watchResultViews()
{
    GameView* game = gameView();
    kit::View* result = game ? game->resultView() : nullptr;
    if (!result) {
        // The flop card game keeps its win result in its own view when resultView() gives none.
        if (auto* flop = qobject_cast<FlopCardPlayerGameView*>(game))
            result = flop->winResultView();
    }
    // A different pop-up, or none, restarts the timing and the counted flag.
    if (result != m_resultView) {
        m_resultView = result;
        m_resultShownSince = -1;
        m_resultCounted = false;
    }
    if (!result)
        return;
    // Seen in full: on screen, opaque and done with its own entrance.
    const bool full = result->scene() && result->isVisible() && result->effectiveOpacity() > 0.95
        && result->animationKeys().isEmpty();
    if (!full) {
        // Any break in full view restarts the 300 ms count.
        m_resultShownSince = -1;
        return;
    }
    const qint64 now = kit::Clock::shared().now();
    if (m_resultShownSince < 0)
        m_resultShownSince = now;
    // Must stay in full view for 300 ms of clock time before it counts.
    if (now - m_resultShownSince < 300)
        return;
    // Counted once per pop-up, however long it stays.
    if (!m_resultCounted) {
        m_resultCounted = true;
        ++m_log.resultViews;
    }
    const QString over = coveringView(result);
    // Each covering description is logged once.
    if (!over.isEmpty() && !m_log.covered.contains(over))
        m_log.covered.append(over);
}

QString PlaythroughFixture::coveringView(kit::View* result) const
{
    GameView* game = gameView();
    if (!game || !result->scene())
        return {};
    const QRectF area = result->convertRect(result->bounds(), nullptr);
    // The central half in each dimension: a 200 x 100 area at (0, 0) gives a 100 x 50 core at (50,
    // 25).
    const QRectF core = area.adjusted(area.width() / 4, area.height() / 4, -area.width() / 4, -area.height() / 4);
    // From the top down to the pop-up itself: what lies above it there and draws.
    const QList<QGraphicsItem*> items = result->scene()->items(core, Qt::IntersectsItemBoundingRect, Qt::DescendingOrder);
    for (QGraphicsItem* item : items) {
        if (item == result)
            break;
        // The pop-up's own children, hidden items and nearly transparent ones are ignored.
        if (result->isAncestorOf(item) || !item->isVisible() || item->effectiveOpacity() < 0.05)
            continue;
        auto* view = qobject_cast<kit::View*>(item->toGraphicsObject());
        // Only drawing views inside the game's view count as covering.
        if (!view || !game->isAncestorOf(view) || !draws(view))
            continue;
        // The item's bounding rect passed the query; the view's own bounds in scene coordinates
        // must also meet the core.
        if (!view->convertRect(view->bounds(), nullptr).intersects(core))
            continue;
        return describe(view);
    }
    return {};
}

RoundLog PlaythroughFixture::takeLog()
{
    RoundLog log = m_log;
    m_log = RoundLog();
    // A pop-up still shown stays counted, so the next log does not count it again.
    m_resultCounted = m_resultView != nullptr; // a pop-up still up is not counted again
    return log;
}

void PlaythroughFixture::expectRoundClean(const RoundLog& log, int round)
{
    SCOPED_TRACE(QStringLiteral("round %1").arg(round).toStdString());
    // Every stake tap must have either reached the server or been refused on screen; lost taps are
    // listed.
    EXPECT_EQ(log.sent + log.refused, log.stakes) << "stake taps that neither reached the server nor were refused on screen: "
                                                  << log.lost.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(log.covered.isEmpty()) << "result pop-up under the game's views: "
                                       << log.covered.join(QStringLiteral("; ")).toStdString();
}

} // namespace playthrough
