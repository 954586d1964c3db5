/*
 * Tests of the lobby: rows built from the game list and configuration, room-entry rules, live
 * notices, the header's balance, the daily sign-in pop-up, thumbnails, links from a second
 * instance, and dragging the list. The Lobby tests use the fixture's devserver world, session,
 * lobby controller, window, recorded views and shared kit::Clock. They usually adjust the world or
 * the user defaults, then call login() and openLobby(). Because transitions and timers follow the
 * shared clock, they advance it before reading the navigation stack, the presented room, alerts or
 * banners. The calendar and thumbnail tests build their views directly, without the fixture.
 */
#include "LobbyFixture.h"

#include "App/AlertContainerView.h"
#include "App/Model/GameListItem.h"
#include "AppInstance.h"
#include "App/AppDelegate.h"
#include "Home/GameListCellItem.h"
#include "Home/GameListUserCell.h"
#include "Home/HomeNavHeaderView.h"
#include "Home/SignInAnimateView.h"
#include "Home/SignInView.h"
#include "Home/SignViewCollectionViewCell.h"
#include "Http/LiveGameSceneModel.h"
#include "Live/RoomScene.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "My/GeneralWebViewController.h"

#include "App/Views/UserView.h"
#include "kit/Button.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/SingleInstance.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace LobbyTestCases {

using hometest::LobbyFixture;

// Depth-first search below view, excluding view itself; each match is followed by its own matches,
// and every subview is searched, so matching views nested inside other matches are found too.
template <class T>
QList<T*> subviewsOfClass(kit::View* view)
{
    QList<T*> found;
    for (kit::View* sub : view->subviews()) {
        // qobject_cast gives null for any other class, so only views of class T or its subclasses
        // are collected; the recursion on the next line runs whether or not the view matched.
        if (auto* match = qobject_cast<T*>(sub))
            found.append(match);
        found += subviewsOfClass<T>(sub);
    }
    return found;
}

class Lobby : public LobbyFixture {
protected:
    // Linear scan that returns the first row with this gameID, or nullptr when the game has no
    // row; callers assert on the result before using it.
    GameListCellItem* rowOf(qint64 gameId) const
    {
        for (GameListCellItem* row : lobby->rows())
            if (row->gameID == gameId)
                return row;
        return nullptr;
    }
    kit::NavigationController* nav() const { return lobby->navigationController(); }
    // Null both when nothing is presented and when the presented controller is not a RoomScene.
    RoomScene* presentedRoom() const { return qobject_cast<RoomScene*>(lobby->presentedViewController()); }
    // Back to the lobby alone: no page pushed, no room presented.
    void backToLobby()
    {
        // Dismissing before popping ensures no room is left presented over the root; the clock
        // advance then lets timed work from the last step run before the next case starts.
        if (lobby->presentedViewController())
            lobby->dismissViewController(false);
        nav()->popToRootViewController(false);
        kit::Clock::shared().advance(2000);
    }
    // Only rooms with status 1 count as live, so after a test sets a room's status to 0 this
    // returns nullptr for that game.
    devserver::World::Room* liveRoomOf(int gameId)
    {
        for (devserver::World::Room& r : world()->rooms())
            if (r.gameId == gameId && r.status == 1)
                return &r;
        return nullptr;
    }
};

TEST_F(Lobby, RowsComeFromTheGameListWithTheConfigurationsLook)
{
    // One game coming soon, one the configuration does not know.
    world()->games()[1].minVersion = -1;
    devserver::World::Game unknown;
    unknown.id = 1099;
    unknown.configured = false;
    world()->games().append(unknown);
    // A configuration newer than any stored one, so the login takes this one.
    world()->setConfigTime(world()->configTime() + 1);
    ASSERT_TRUE(login());
    ASSERT_TRUE(openLobby());

    // Every game in the world gets a row, the one the configuration does not know included.
    ASSERT_EQ(lobby->rows().size(), world()->games().size());
    GameListCellItem* known = rowOf(world()->games()[0].id);
    ASSERT_TRUE(known);
    EXPECT_TRUE(known->color.isValid());
    EXPECT_FALSE(known->logoURL.isEmpty());
    EXPECT_FALSE(known->commingSoon);
    EXPECT_FALSE(known->liveList.isEmpty());
    GameListCellItem* soon = rowOf(world()->games()[1].id);
    ASSERT_TRUE(soon);
    EXPECT_TRUE(soon->commingSoon);
    GameListCellItem* stranger = rowOf(1099);
    ASSERT_TRUE(stranger);
    EXPECT_FALSE(stranger->color.isValid());
    EXPECT_TRUE(stranger->logoURL.isEmpty());
    EXPECT_FALSE(stranger->commingSoon);

    // The coming-soon row hides its counts and buttons and shows its picture.
    const int row = int(lobby->rows().indexOf(soon));
    // Scrolling the row to the top and flushing layout lets cellForRow return a laid-out cell for
    // it.
    lobby->tableView()->scrollToRow(kit::IndexPath::forRow(row, 0), kit::TableViewScrollPosition::Top, false);
    kit::View::layoutPendingViews();
    auto* cell = qobject_cast<GameListUserCell*>(lobby->tableView()->cellForRow(kit::IndexPath::forRow(row, 0)));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->commingSoon->isHidden());
    EXPECT_TRUE(cell->currentUserLabel->isHidden());
    EXPECT_TRUE(cell->listButton->isHidden());
    EXPECT_TRUE(cell->helpButton->isHidden());

    // A coming-soon row without viewers answers a tap with its message; an unknown game opens its list.
    ASSERT_TRUE(lobby->listSceneMode()->items.get());
    // Zeroing view_count on the model item gives the coming-soon game no viewers, the case in
    // which a tap answers with kComingSoonMessage.
    for (GameListItem* game : *lobby->listSceneMode()->items.get())
        if (game->game_id == world()->games()[1].id)
            game->view_count = 0;
    soon->selectionHandler();
    EXPECT_EQ(views.bannerTitle(), GameListViewController::kComingSoonMessage);
    stranger->selectionHandler();
    // The push of the game's list follows the clock, so it is advanced before the top controller's
    // gameID property is read.
    kit::Clock::shared().advance(1000);
    EXPECT_EQ(nav()->topViewController()->property("gameID").toString(), QStringLiteral("1099"));
}

// The rules of a room entry, in their order: unsupported game, first entry, help flag, then the room.
TEST_F(Lobby, RoomEntryRulesApplyInOrder)
{
    ASSERT_TRUE(login());
    ASSERT_TRUE(openLobby());
    GameListCellItem* row = rowOf(1001);
    ASSERT_TRUE(row && !row->liveList.isEmpty());
    ZVLiveItem* live = row->liveList.first();
    kit::UserDefaults& defaults = kit::UserDefaults::standard();

    // Game 1099 is refused before any other rule: a banner, no first-open flag stored, and neither
    // a push nor a presented room.
    lobby->goToRoom(live, 1099, {});
    EXPECT_EQ(views.bannerTitle(), GameListViewController::kUnsupportedTitle);
    EXPECT_FALSE(defaults.objectForKey(GameListViewController::firstOpenKey(1099)).isValid());
    EXPECT_EQ(nav()->topViewController(), lobby.data());
    EXPECT_FALSE(lobby->presentedViewController());

    struct Case {
        const char* name;
        bool firstEntry;
        bool helpFlag;
        bool helpPage;        // else the room
        bool flagAfter;
    };
    // The cases share user defaults and run in order: the first removes the first-open key, so
    // later cases see it already set; only the help-flag path without a first entry clears
    // clickHelpBtnState.
    const Case cases[] = {
        {"first entry shows the help page and keeps the flag", true, true, true, true},
        {"the help flag shows the help page once", false, true, true, false},
        {"otherwise the room opens", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.firstEntry)
            defaults.removeObject(GameListViewController::firstOpenKey(1001));
        lobby->clickHelpBtnState = c.helpFlag;
        lobby->goToRoom(live, 1001, row->liveList);
        kit::Clock::shared().advance(1000);
        // Whichever rule applied, the first-open key for 1001 is set afterwards.
        EXPECT_TRUE(defaults.objectForKey(GameListViewController::firstOpenKey(1001)).isValid());
        EXPECT_EQ(lobby->clickHelpBtnState, c.flagAfter);
        auto* page = qobject_cast<GeneralWebViewController*>(nav()->topViewController());
        EXPECT_EQ(page != nullptr, c.helpPage);
        if (page) {
            EXPECT_EQ(page->gameIdStr, QStringLiteral("1001"));
            EXPECT_EQ(page->type, int(GeneralWebViewController::GeneralWebPageGameHelp));
            EXPECT_TRUE(page->openForGame);
        }
        EXPECT_EQ(presentedRoom() != nullptr, !c.helpPage);
        // Resetting to the bare lobby keeps one case's page or room from showing up in the next
        // case's checks.
        backToLobby();
    }

    // The help page's button: with the live, its room; without one, the game's anchor list.
    lobby->clickHelpBtnState = true;
    // With no live, the help page's button has no room to open, so it pushes game 1001's list
    // instead.
    lobby->goToRoom(nullptr, 1001, {});
    auto* page = qobject_cast<GeneralWebViewController*>(nav()->topViewController());
    ASSERT_TRUE(page && page->blockGeneralWebBtnClick);
    page->blockGeneralWebBtnClick();
    kit::Clock::shared().advance(1000);
    EXPECT_EQ(nav()->topViewController()->property("gameID").toString(), QStringLiteral("1001"));
}

// Live notices: accepted (the room of the live), refused (a stored value that is no live id), failed (kept
// for later), and a live that has ended.
TEST_F(Lobby, LiveNoticesAreOfferedAndAnsweredOnce)
{
    ASSERT_TRUE(login());
    ASSERT_TRUE(openLobby());
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    const QString key = GameListViewController::kLiveNoticeKey;
    devserver::World::Room* room = liveRoomOf(1002);
    ASSERT_TRUE(room);

    // Setting the key alone makes the lobby react; "12ab" is no live id, so no alert is offered
    // and the key is removed.
    defaults.setObject(QStringLiteral("12ab"), key);
    EXPECT_TRUE(alertsTitled(GameListViewController::kNoticeTitle).isEmpty());
    EXPECT_FALSE(defaults.objectForKey(key).isValid());

    // One scripted 500 reply to live_list makes the accepted notice fail; the key keeps the live
    // id so the notice can be offered again.
    devserver::HttpServer::Script failure;
    failure.code = 500;
    failure.times = 1;
    server.http()->script(QStringLiteral("live_list"), failure);
    defaults.setObject(room->liveId, key);
    ASSERT_EQ(alertsTitled(GameListViewController::kNoticeTitle).size(), 1);
    testsupport::RecordedViews::tap(alertsTitled(GameListViewController::kNoticeTitle).first(), false);
    ASSERT_TRUE(waitFor([this] { return views.bannerTitle() == GameListViewController::kNoticeFailed; }));
    EXPECT_EQ(server.http()->callsTo(QStringLiteral("live_list")).size(), 1);
    EXPECT_EQ(defaults.stringForKey(key), room->liveId) << "a failed notice is offered again later";
    EXPECT_FALSE(presentedRoom());

    // The second offer meets no scripted failure: live_list is called a second time, the room of
    // that live opens and the key is cleared.
    lobby->showLiveNotice(key);
    ASSERT_EQ(alertsTitled(GameListViewController::kNoticeTitle).size(), 1);
    testsupport::RecordedViews::tap(alertsTitled(GameListViewController::kNoticeTitle).first(), false);
    ASSERT_TRUE(waitFor([this] { return presentedRoom() != nullptr; }));
    EXPECT_EQ(presentedRoom()->anchorItem()->live_id, room->liveId);
    EXPECT_FALSE(defaults.objectForKey(key).isValid());
    EXPECT_EQ(server.http()->callsTo(QStringLiteral("live_list")).size(), 2);
    backToLobby();

    // Status 0 marks the room's live as ended; the share key also raises the notice alert, and
    // accepting it ends in the kLiveEnded banner without a room.
    room->status = 0;
    defaults.setObject(room->liveId, GameListViewController::kShareLiveNoticeKey);
    ASSERT_EQ(alertsTitled(GameListViewController::kNoticeTitle).size(), 1);
    testsupport::RecordedViews::tap(alertsTitled(GameListViewController::kNoticeTitle).first(), false);
    ASSERT_TRUE(waitFor([this] { return views.bannerTitle() == GameListViewController::kLiveEnded; }));
    EXPECT_FALSE(presentedRoom());
}

TEST_F(Lobby, HeaderFollowsTheSessionsBalanceInSixtyFourBits)
{
    ASSERT_TRUE(login());
    ASSERT_TRUE(openLobby());
    HomeNavHeaderView* header = lobby->navHeaderView();
    UserInfo* user = DataCenter::sharedInstance()->loginModel()->userInfo();
    ASSERT_TRUE(user);
    EXPECT_EQ(header->lblName->text(), user->basic_info()->nickname());
    // What a game's "updatechips" writes into the session's user record.
    user->setMember_gold(QStringLiteral("5000000000"));
    EXPECT_EQ(header->lblGold->text(), QStringLiteral("50亿"));
    user->setMember_gold(QStringLiteral("9999"));
    EXPECT_EQ(header->lblGold->text(), QStringLiteral("9999"));
}

TEST_F(Lobby, SignInPopupShowsTheServersCalendarAndPlaysTodaysReward)
{
    world()->setDailySignIn(true);
    devserver::World::User& me = *world()->userByPhone(kViewerPhone);
    const qint64 before = me.gold;
    ASSERT_TRUE(login());
    const LoginModel* session = DataCenter::sharedInstance()->loginModel();
    // login_bonus 1 is the login's offer of today's reward, which the pop-up shows below.
    ASSERT_EQ(session->login_bonus, 1);
    UserInfo* user = session->userInfo();
    ASSERT_TRUE(openLobby());
    ASSERT_TRUE(waitFor([this] { return lobby->signInView() != nullptr; }));
    SignInView* popup = lobby->signInView();
    ASSERT_EQ(popup->dayCells.size(), SignInView::kDayCells);
    EXPECT_EQ(popup->dayCells[0]->dayLable->text(), QStringLiteral("第1天"));
    EXPECT_EQ(popup->dayCells[0]->goldCountLable->text(), QStringLiteral("x100"));
    // Only the first day's cell runs the turn animation.
    EXPECT_TRUE(popup->dayCells[0]->backgroundImageView->animationForKey(SignViewCollectionViewCell::kTurnKey));
    EXPECT_FALSE(popup->dayCells[1]->backgroundImageView->animationForKey(SignViewCollectionViewCell::kTurnKey));
    EXPECT_EQ(popup->todayData.value(1), QStringLiteral("100"));
    // The dimming covers the whole list and stays put while the list scrolls under it.
    auto* container = qobject_cast<AlertContainerView*>(popup->superview());
    ASSERT_NE(container, nullptr);
    // Converting to window coordinates (nullptr) compares the dimming container with the list's
    // visible rectangle, which must match before and after a 60-point scroll.
    const QRectF list = lobby->tableView()->convertRect(lobby->tableView()->bounds(), nullptr);
    EXPECT_EQ(container->convertRect(container->bounds(), nullptr), list);
    lobby->tableView()->setContentOffset(QPointF(0, 60));
    EXPECT_EQ(container->convertRect(container->bounds(), nullptr), list);
    lobby->tableView()->setContentOffset(QPointF(0, 0));

    // The login offered the coins and credited none; they arrive when claimed, and the balance shown is the
    // server's.
    EXPECT_EQ(me.gold, before);
    EXPECT_EQ(user->goldAmount(), before);
    const QStringList today = popup->todayData;
    // The claim goes to the server; only its reply credits the 100 coins, clears login_bonus and
    // adds the reward animation.
    popup->confirmButton->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    ASSERT_TRUE(waitFor([this] { return !subviewsOfClass<SignInAnimateView>(lobby->view()).isEmpty(); }));
    EXPECT_EQ(me.gold, before + 100);
    EXPECT_EQ(user->goldAmount(), before + 100);
    EXPECT_EQ(session->login_bonus, 0);
    QList<SignInAnimateView*> rewards = subviewsOfClass<SignInAnimateView>(lobby->view());
    ASSERT_EQ(rewards.size(), 1);
    EXPECT_EQ(rewards.first()->moneyLabel->text(), QStringLiteral("+ 100 金币"));
    EXPECT_NE(rewards.first()->type, 0) << "day 1 is a bag of gold";
    // After 8000 ms the animation has removed itself; flushing DeferredDelete makes its
    // deleteLater take effect before the search.
    kit::Clock::shared().advance(8000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(subviewsOfClass<SignInAnimateView>(lobby->view()).isEmpty());

    // Once a day: a second claim is refused with the server's reason and plays nothing; the day's next login
    // offers nothing and shows the day received.
    lobby->claimSignIn(today);
    ASSERT_TRUE(waitFor([this] { return views.bannerTitle() == QStringLiteral("今天已经签到过了"); }));
    EXPECT_TRUE(subviewsOfClass<SignInAnimateView>(lobby->view()).isEmpty());
    EXPECT_EQ(me.gold, before + 100);
    ASSERT_TRUE(login());
    EXPECT_EQ(DataCenter::sharedInstance()->loginModel()->login_bonus, 0);
    // The next login's detail string lists the days as comma-separated entries with dash-separated
    // fields, day 1's entry now differing from its offer.
    EXPECT_TRUE(DataCenter::sharedInstance()->loginModel()->login_bonus_detail.startsWith(QStringLiteral("1-100-1-0,2-200-0-0")));
    EXPECT_EQ(me.gold, before + 100);
}

// A calendar that is short or has short entries shows empty cells and reads nothing past its end; every
// day's pictures go with the pop-up, the tick of a day not received too.
TEST(SignInCalendar, ShortCalendarsLeaveCellsEmpty)
{
    struct Case {
        const char* detail;
        QStringList days;         // the day labels of the six cells
        QStringList today;
    };
    // An empty detail gives six empty cells and no today data; an entry with only its number, such
    // as "2", still labels its cell, and nothing past the last entry is read.
    const Case cases[] = {
        {"", {"", "", "", "", "", ""}, {}},
        {"1-100-1-0,2-200-2-1", {"第1天", "第2天", "", "", "", ""}, {"2", "200", "2", "1"}},
        {"1-100-2-0,2,3-300-2", {"第1天", "第2天", "第3天", "", "", ""}, {"3", "300", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        // QPointers become null when their view is deleted, so the check after the block shows
        // that every tick view, received or not, is destroyed with the pop-up.
        QList<QPointer<kit::View>> ticks;
        {
            SignInView view(QString::fromUtf8(c.detail));
            QStringList days;
            for (SignViewCollectionViewCell* cell : view.dayCells) {
                days.append(cell->dayLable->text());
                ticks.append(cell->haveGotGoldImageView);
            }
            EXPECT_EQ(days, c.days);
            EXPECT_EQ(view.todayData, c.today);
            // No case has a fourth entry, so the fourth cell's gold label stays empty.
            EXPECT_TRUE(view.dayCells[3]->goldCountLable->text().isEmpty());
        }
        for (const QPointer<kit::View>& tick : ticks)
            EXPECT_TRUE(tick.isNull());
    }
}

// A thumbnail is a small circle: it shows the middle of the tall cover, not the whole cover shrunk into it.
TEST(LobbyThumbnail, ShowsTheMiddleOfTheCover)
{
    // A 90×160 blue cover with a 45×45 green square at x 22–66, y 57–101, around the centre (45,
    // 80); a 45×45 thumbnail is green at its corners and centre only if it crops the middle at
    // full scale, as shrinking the whole cover would bring blue in.
    QImage cover(90, 160, QImage::Format_RGB32);
    cover.fill(Qt::blue);
    for (int y = 57; y < 57 + 45; ++y)
        for (int x = 22; x < 22 + 45; ++x)
            cover.setPixel(x, y, qRgb(0, 255, 0));
    const QString address = QStringLiteral("http://thumbnail.test/cover.png");
    // Storing the image under the cover's address lets setItem find it without a network request.
    kit::ImageCache::shared().storeImage(QUrl(address), cover);

    ZVLiveItem live;
    live.live_cover = address;
    GameListCellItem row;
    // A row with a single live leaves the second anchor view hidden.
    row.liveList = {&live};
    GameListUserCell cell;
    cell.setItem(&row);
    const QImage shown = cell.anchorViews.first()->imageView()->image();
    ASSERT_EQ(shown.size(), QSize(45, 45));
    for (const QPoint& p : {QPoint(0, 0), QPoint(44, 0), QPoint(22, 22), QPoint(0, 44), QPoint(44, 44)})
        EXPECT_EQ(shown.pixel(p), qRgb(0, 255, 0)) << p.x() << "," << p.y();
    EXPECT_TRUE(cell.anchorViews.at(1)->isHidden());
}

// A link given to a second instance of the program reaches the first one, which offers and opens its room.
TEST_F(Lobby, LinkHandedToASecondInstanceOpensTheRoom)
{
    ASSERT_TRUE(login());
    ASSERT_TRUE(openLobby());
    devserver::World::Room* room = liveRoomOf(1003);
    ASSERT_TRUE(room);

    // The process id keeps the key apart from other test runs on the same machine.
    const QString key = QStringLiteral("lobby-test-%1").arg(QCoreApplication::applicationPid());
    kit::SingleInstance first(key);
    ASSERT_TRUE(first.listen());
    AppDelegate delegate;
    // Messages that reach the first instance are handed to the delegate, the path a second launch
    // of the program takes.
    QObject::connect(&first, &kit::SingleInstance::messagesReceived, &delegate,
                     [&delegate](const QStringList& messages) { AppInstance::deliver(messages, delegate); });

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The second process finds the first through APP_INSTANCE_KEY and runs offscreen; it must exit
    // with code 0 within 15 seconds, and its standard error is printed if the code differs.
    environment.insert(QStringLiteral("APP_INSTANCE_KEY"), key);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(environment);
    second.start(QCoreApplication::applicationDirPath() + QStringLiteral("/app"),
                 {QStringLiteral("zuvinapp://live?id=%1").arg(room->liveId)});
    ASSERT_TRUE(testsupport::waitUntil([&] { return second.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().constData();

    ASSERT_TRUE(waitFor([this] { return !alertsTitled(GameListViewController::kNoticeTitle).isEmpty(); }));
    testsupport::RecordedViews::tap(alertsTitled(GameListViewController::kNoticeTitle).first(), false);
    ASSERT_TRUE(waitFor([this] { return presentedRoom() != nullptr; }));
    EXPECT_EQ(presentedRoom()->anchorItem()->live_id, room->liveId);
}

// A finger drags the list wherever it starts on a row: on the picture, the counts or the anchors' thumbnails.
TEST_F(Lobby, ADragAnywhereOnARowScrollsTheList)
{
    ASSERT_TRUE(login());
    ASSERT_TRUE(openLobby());
    kit::TableView* table = lobby->tableView();
    kit::View::layoutPendingViews();
    ASSERT_GT(table->maximumContentOffset().y(), 100.0);
    // Start points on different parts of a row; each drag starts from the minimum offset, so the
    // scroll of one case does not count for the next.
    for (const QPointF start : {QPointF(60, 500), QPointF(200, 500), QPointF(150, 560), QPointF(300, 440)}) {
        SCOPED_TRACE(QStringLiteral("from %1,%2").arg(start.x()).arg(start.y()).toStdString());
        table->setContentOffset(table->minimumContentOffset());
        kit::View::layoutPendingViews();
        // Dragging 200 points upwards in 20 steps should raise the content offset by more than 100
        // points.
        window->drag(start, start - QPointF(0, 200), 20);
        kit::Clock::shared().advance(1000);
        EXPECT_GT(table->contentOffset().y(), table->minimumContentOffset().y() + 100);
    }
}

} // namespace LobbyTestCases
