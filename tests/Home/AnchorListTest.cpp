#include "LobbyFixture.h"

#include "App/KXMainButton.h"
#include "Home/HomeViewController.h"
#include "Home/ZVHomeCell.h"
#include "Live/LiveStartView.h"
#include "Live/RoomScene.h"
#include "Live/UserLiveProtocolViewController.h"
#include "Http/FollowRequest.h"
#include "Http/HomeSceneModel.h"
#include "Login/Model/UserInfo.h"

#include "kit/Button.h"
#include "kit/Label.h"
#include "kit/ViewController.h"
#include "kit/NavigationController.h"
#include "kit/UserDefaults.h"
#include "kit/RefreshFooter.h"
#include "kit/RefreshHeader.h"

#include <QDateTime>

namespace AnchorListTestCases {

using hometest::LobbyFixture;

class AnchorList : public LobbyFixture {
protected:
    // Anchors of the game (on air) beyond the world's own, so that the list has two pages.
    void addAnchors(int gameId, int count)
    {
        for (int i = 0; i < count; ++i) {
            auto& anchor = world()->addUser(QStringLiteral("1370000%1").arg(1000 + i), QStringLiteral("主播%1").arg(i), 0, true);
            world()->addRoom(anchor.id, gameId);
        }
    }
    HomeViewController* openList(qint64 gameId)
    {
        if (!login() || !openLobby())
            return nullptr;
        lobby->showAnchorList(gameId);
        auto* list = qobject_cast<HomeViewController*>(lobby->navigationController()->topViewController());
        if (!list || !waitFor([list] { return list->sceneModel()->getDataSucceed.get(); }))
            return nullptr;
        kit::Clock::shared().advance(1000);
        return list;
    }
    static QStringList memberIds(HomeViewController* list)
    {
        QStringList ids;
        for (ZVLiveItem* live : list->sceneModel()->lists.get())
            ids.append(live->live_member_info ? live->live_member_info->member_id() : QString());
        return ids;
    }
    static ZVHomeCell* cellAt(HomeViewController* list, int row)
    {
        kit::View::layoutPendingViews();
        return qobject_cast<ZVHomeCell*>(list->tableView()->cellForRow(kit::IndexPath::forRow(row, 0)));
    }
};

TEST_F(AnchorList, PagesUntilAShortPageAndARefreshStartsOver)
{
    addAnchors(1004, int(HomeSceneModel::kDefaultPageSize));
    HomeViewController* list = openList(1004);
    ASSERT_TRUE(list);
    HomeSceneModel* model = list->sceneModel();
    EXPECT_EQ(model->lists.get().size(), HomeSceneModel::kDefaultPageSize);
    EXPECT_FALSE(model->isEnd.get());
    EXPECT_EQ(list->title(), HomeViewController::kTitle);
    // A viewer has no start button.
    EXPECT_EQ(list->startView(), nullptr);

    list->requestMoreDataFromServer();
    ASSERT_TRUE(waitFor([model] { return model->getDataSucceed.get(); }));
    const qsizetype all = model->lists.get().size();
    EXPECT_GT(all, HomeSceneModel::kDefaultPageSize);
    EXPECT_TRUE(model->isEnd.get());
    EXPECT_EQ(list->tableView()->refreshFooter()->state(), kit::RefreshFooter::State::NoMoreData);

    list->tableView()->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(waitFor([model] { return model->getDataSucceed.get(); }));
    EXPECT_EQ(model->lists.get().size(), HomeSceneModel::kDefaultPageSize);
    EXPECT_NE(list->tableView()->refreshFooter()->state(), kit::RefreshFooter::State::NoMoreData);
}

// Back on screen after a room, the list asks for its first page again: a live that ended meanwhile has left
// it and one that started shows with its start time.
TEST_F(AnchorList, ComingBackShowsTheLivesAsTheyAreNow)
{
    addAnchors(1002, 2);
    HomeViewController* list = openList(1002);
    ASSERT_TRUE(list);
    HomeSceneModel* model = list->sceneModel();
    const QStringList before = memberIds(list);
    ASSERT_GE(before.size(), 2);

    auto* room = new kit::ViewController;
    list->presentViewController(room, false);
    world()->roomOf(before.first())->status = 0;
    auto& newcomer = world()->addUser(QStringLiteral("13700003000"), QStringLiteral("新开播"), 0, true);
    world()->addRoom(newcomer.id, 1002).startTime = 1700000000;
    const qsizetype calls = server.http()->callsTo(QStringLiteral("live_list")).size();

    room->dismissViewController(false);
    ASSERT_TRUE(waitFor([&] { return server.http()->callsTo(QStringLiteral("live_list")).size() == calls + 1
                                  && model->getDataSucceed.get(); }));
    const QStringList after = memberIds(list);
    EXPECT_FALSE(after.contains(before.first()));
    const int row = int(after.indexOf(newcomer.id));
    ASSERT_GE(row, 0);
    list->tableView()->scrollToRow(kit::IndexPath::forRow(row, 0), kit::TableViewScrollPosition::Bottom, false);
    ZVHomeCell* cell = cellAt(list, row);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->lblDetail->text().startsWith(
        QDateTime::fromSecsSinceEpoch(1700000000).toString(QStringLiteral("HH:mm")) + u' '));
}

// The follow reply finds its anchor by id after a refresh has moved the rows; a second tap while it is on
// its way sends nothing.
TEST_F(AnchorList, FollowFindsItsAnchorAfterARefreshAndSendsOneAtATime)
{
    addAnchors(1005, 3);
    HomeViewController* list = openList(1005);
    ASSERT_TRUE(list);
    HomeSceneModel* model = list->sceneModel();
    ASSERT_GE(model->lists.get().size(), 3);
    const QString followed = memberIds(list).at(1);
    const QString first = memberIds(list).at(0);

    devserver::HttpServer::Script slow;
    slow.delayMs = 400;
    server.http()->script(QStringLiteral("follow"), slow);
    ZVHomeCell* cell = cellAt(list, 1);
    ASSERT_TRUE(cell);
    cell->btnFollow->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    cellAt(list, 0)->btnFollow->sendActionsForControlEvents(kit::ControlEventTouchUpInside);

    // Meanwhile the first anchor's live ends: a refresh no longer lists him, and the followed anchor moves up.
    world()->roomOf(first)->status = 0;
    list->requestDataFromServer();
    ASSERT_TRUE(waitFor([model] { return model->getDataSucceed.get(); }));
    ASSERT_FALSE(memberIds(list).contains(first));
    ASSERT_EQ(memberIds(list).at(0), followed);

    ASSERT_TRUE(waitFor([&] { return server.http()->callsTo(QStringLiteral("follow")).size() == 1
                                  && !model->followRequest()->sending(); }, 5000));
    kit::Clock::shared().advance(100);
    EXPECT_EQ(server.http()->callsTo(QStringLiteral("follow")).size(), 1);
    EXPECT_TRUE(world()->user(DataCenter::sharedInstance()->loginModel()->ID)->follows.contains(followed));
    for (ZVLiveItem* live : model->lists.get())
        EXPECT_EQ(live->is_follow, live->live_member_info->member_id() == followed) << live->live_member_info->member_id().toStdString();
    EXPECT_EQ(cellAt(list, 1)->btnFollow->currentTitle(), ZVHomeCell::kFollow);

    // Unfollow after the reply: one more call, the button back to "关注".
    ZVHomeCell* followedCell = cellAt(list, 0);
    ASSERT_TRUE(followedCell);
    EXPECT_EQ(followedCell->btnFollow->currentTitle(), ZVHomeCell::kFollowed);
    server.http()->clearScripts();
    followedCell->btnFollow->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    ASSERT_TRUE(waitFor([&] { return server.http()->callsTo(QStringLiteral("follow")).size() == 2
                                  && !model->followRequest()->sending(); }));
    kit::Clock::shared().advance(100);
    EXPECT_EQ(followedCell->btnFollow->currentTitle(), ZVHomeCell::kFollow);
    EXPECT_FALSE(world()->user(DataCenter::sharedInstance()->loginModel()->ID)->follows.contains(followed));
}

// An anchor's anchor list has the start button under the list (a viewer's has none): before the agreement
// is accepted it asks for the agreement; closing the agreement opens nothing; accepting it opens his own room
// in the list's game once the agreement has gone; with the agreement accepted the button opens the room
// straight away.
TEST_F(AnchorList, AnchorStartsHisLiveAfterTheAgreement)
{
    struct Restore {
        ~Restore() { kit::UserDefaults::standard().removeObject(UserLiveProtocolViewController::kReadKey); }
    } restore;
    const auto& anchor = world()->addUser(QStringLiteral("13700002000"), QStringLiteral("新主播"), 0, true);
    // The lobby itself asks at load; here the list's button is what asks.
    kit::UserDefaults::standard().setObject(true, UserLiveProtocolViewController::kReadKey);
    ASSERT_TRUE(login(anchor.phone));
    ASSERT_TRUE(openLobby());
    lobby->showAnchorList(1003);
    auto* list = qobject_cast<HomeViewController*>(lobby->navigationController()->topViewController());
    ASSERT_NE(list, nullptr);
    kit::Clock::shared().advance(1000);
    ASSERT_NE(list->startView(), nullptr);
    kit::View::layoutPendingViews();
    EXPECT_DOUBLE_EQ(list->startView()->frame().bottom(), list->view()->bounds().bottom());
    EXPECT_LE(list->tableView()->frame().bottom(), list->startView()->frame().top());

    const auto presented = [this] { return window->rootViewController()->presentedViewController(); };
    const auto agreement = [&presented]() -> UserLiveProtocolViewController* {
        auto* nav = qobject_cast<kit::NavigationController*>(presented());
        return nav ? qobject_cast<UserLiveProtocolViewController*>(nav->topViewController()) : nullptr;
    };
    const auto tapStart = [list] { list->startView()->btnStart()->sendActionsForControlEvents(kit::ControlEventTouchUpInside); };

    kit::UserDefaults::standard().removeObject(UserLiveProtocolViewController::kReadKey);
    tapStart();
    ASSERT_TRUE(waitFor([&] { return agreement() != nullptr; }));
    agreement()->barButtonItemAction();
    ASSERT_TRUE(waitFor([&] { return presented() == nullptr; }));
    kit::Clock::shared().advance(1000);
    EXPECT_EQ(presented(), nullptr);

    tapStart();
    ASSERT_TRUE(waitFor([&] { return agreement() != nullptr; }));
    agreement()->btnAction();
    EXPECT_TRUE(kit::UserDefaults::standard().boolForKey(UserLiveProtocolViewController::kReadKey));
    ASSERT_TRUE(waitFor([&] { return qobject_cast<RoomScene*>(presented()) != nullptr; }));
    auto* room = qobject_cast<RoomScene*>(presented());
    EXPECT_EQ(room->anchorItem(), nullptr);
    window->rootViewController()->dismissViewController(false);

    tapStart();
    EXPECT_NE(qobject_cast<RoomScene*>(presented()), nullptr);
}

} // namespace AnchorListTestCases
