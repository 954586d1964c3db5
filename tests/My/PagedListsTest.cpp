// The paged lists of the my tab against the devserver: notices, live records, follows and fans page by
// `lastid` in pages of 15, and unfollowing finds its row by the member, also after a refresh in between.
#include "MyTabFixture.h"

#include "App/DataCenter.h"
#include "App/KXMainButton.h"
#include "App/Table/PullRefreshHelper.h"
#include "App/Table/ScrollViewKXExtent.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "My/PublicList/DWguanzhuCell.h"
#include "My/PublicList/MsgTableViewCell.h"
#include "My/PublicList/PublicListViewController.h"
#include "My/PublicList/PublicTableView.h"
#include "Utils/Tools.h"

#include "kit/ActivityIndicator.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/Reachability.h"
#include "kit/RefreshFooter.h"

#include <QDateTime>

namespace PagedListsTestCases {

using mytabtest::MyTabFixture;

// Opens the public list screen in its different modes and reads the table's rows through each row
// model's dynamic properties.
class PagedLists : public MyTabFixture {
protected:
    // Both fields are set before show(), which loads the screen, so the first request already uses
    // them.
    PublicTableView* open(int function, int liveRecordType = 1)
    {
        auto* screen = new PublicListViewController;
        screen->functionType = function;
        screen->liveRecordType = liveRecordType;
        show(screen);
        return screen->tableView();
    }
    // Users who follow `of` (followers) or whom `of` follows.
    void addFollows(const QString& of, int count, bool followers)
    {
        // The static counter keeps phones and nicknames unique across calls and tests. With
        // followers the new user follows `of`; otherwise `of` follows the new user.
        static int n = 0;
        for (int i = 0; i < count; ++i) {
            ++n;
            devserver::World::User& other = world()->addUser(QStringLiteral("1350000%1").arg(n, 4, 10, QLatin1Char('0')),
                                                             QStringLiteral("关注%1").arg(n));
            if (followers)
                other.follows.insert(of);
            else
                world()->user(of)->follows.insert(other.id);
        }
    }
    static bool offersMore(PublicTableView* table)
    {
        // A visible refresh footer is how the table offers another page; a missing or hidden
        // footer means the list has ended.
        return table->refreshFooter() && !table->refreshFooter()->isHidden();
    }
    static int idOf(PublicTableView* table, int row)
    {
        // The row model's idStr as an int: the value a following page request should send as
        // lastid.
        return table->data().value(row).value<QObject*>()->property("idStr").toString().toInt();
    }
    static DWguanzhuCell* followRow(PublicTableView* table, int row)
    {
        return qobject_cast<DWguanzhuCell*>(table->cellForRow(kit::IndexPath::forRow(row, 0)));
    }
    QString memberAt(PublicTableView* table, int row) const
    {
        return table->data().value(row).value<QObject*>()->property("member_id").toString();
    }
};

TEST_F(PagedLists, EachListPagesByItsLastIdInPagesOfFifteen)
{
    struct Case {
        const char* name;
        const char* method;
        int function;
        int liveRecordType;
        bool anchor;
        int records;     // in the list for the user
        int typeSent;    // the `type` parameter, 0 for none
    };
    const Case cases[] = {
        {"notices", "notice_list", PublicTableView::Notices, 1, false, 16, 0},
        {"live records this month", "live_time_list", PublicTableView::LiveRecords, 1, true, 15, 1},
        {"live records of all time", "live_time_list", PublicTableView::LiveRecords, 2, true, 31, 2},
        {"follows of a viewer", "follow_list", PublicTableView::Follows, 1, false, 16, 1},
        {"fans of an anchor", "follow_list", PublicTableView::Follows, 1, true, 15, 2},
    };
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearCalls();
        const QString me = signInNew(QString::fromUtf8(c.name), c.anchor);
        if (c.function == PublicTableView::Notices) {
            // Counting starts from the notices already unread for the user, so the list holds
            // exactly c.records notices.
            for (int i = int(world()->myTab()->unreadCount(me)); i < c.records; ++i)
                desk()->addNotice(QStringLiteral("通知%1").arg(i), QStringLiteral("内容"));
        } else if (c.function == PublicTableView::LiveRecords) {
            // This month's lives, and for all time some from last year.
            for (int i = 0; i < c.records; ++i)
                desk()->addLiveRecord(me, c.liveRecordType == 1 || i % 2 ? now - 60 * (i + 1) : now - 400 * 86400, 5400);
        } else {
            // An anchor gets fans, which the fans list shows; a viewer gets users he follows.
            addFollows(me, c.records, c.anchor);
        }
        PublicTableView* table = open(c.function, c.liveRecordType);
        // A full first page is 15 rows, even when more records exist.
        ASSERT_TRUE(waitFor([&] { return table->data().size() == 15; }));
        step(100);
        const QJsonObject first = lastCall(QString::fromUtf8(c.method));
        // The default of -1 makes a missing key fail the check instead of reading as 0.
        EXPECT_EQ(first.value("lastid").toInt(-1), 0);
        EXPECT_EQ(first.value("lastupdate").toInt(-1), 0);
        // toInt() gives 0 for an absent key, which matches typeSent 0 for "none".
        EXPECT_EQ(first.value("type").toInt(), c.typeSent);
        // Paging is by lastid alone, so no page-size or page-number parameters may be sent.
        for (const char* key : {"page", "count", "size"})
            EXPECT_FALSE(first.contains(QLatin1String(key))) << key;
        EXPECT_TRUE(offersMore(table));
        if (c.function == PublicTableView::Follows) {
            // Fans show levels, follows the unfollow button.
            EXPECT_EQ(followRow(table, 0)->level_img()->isHidden(), !c.anchor);
            EXPECT_EQ(followRow(table, 0)->guanzhu_btn()->isHidden(), c.anchor);
        }

        // Further pages go on below the last record received, until one is not full.
        int pages = 1;
        // The cap of 4 pages stops a footer that never hides from looping forever; the largest
        // case, 31 records, needs 3 pages.
        while (offersMore(table) && pages < 4) {
            // The id of the last row before pulling up is what the next request must send as
            // lastid.
            const int last = idOf(table, int(table->data().size()) - 1);
            const int before = int(table->data().size());
            table->pushDown();
            // Exactly one more request must go out for each pull.
            ASSERT_TRUE(waitFor([&] { return int(callsTo(QString::fromUtf8(c.method)).size()) == pages + 1; }));
            // The page has been taken in: rows were added, or the list ended.
            ASSERT_TRUE(waitFor([&] { return int(table->data().size()) > before || !offersMore(table); }));
            ++pages;
            EXPECT_EQ(lastCall(QString::fromUtf8(c.method)).value("lastid").toInt(), last);
            EXPECT_GE(int(table->data().size()), before);
        }
        EXPECT_EQ(int(table->data().size()), c.records);
        EXPECT_FALSE(offersMore(table));
        // 16 records take a full page and a page of 1 (2 pages). 15 take a full page and an empty
        // one (2). 31 take 15, 15 and 1 (3).
        EXPECT_EQ(pages, c.records / 15 + 1);
    }
}

TEST_F(PagedLists, RowsOfNoticesAndLiveRecords)
{
    const QString me = signInNew("看记录", true);
    // A live from 08:00 today lasting 5400 s is expected to read as 1 hour 30 minutes, from 08:00
    // to 09:30.
    const qint64 start = QDateTime(QDate::currentDate(), QTime(8, 0)).toSecsSinceEpoch();
    desk()->addLiveRecord(me, start, 5400);
    PublicTableView* lives = open(PublicTableView::LiveRecords, 2);
    ASSERT_TRUE(waitFor([&] { return !lives->data().isEmpty(); }));
    step(100);
    kit::TableViewCell* live = lives->cellForRow(kit::IndexPath::forRow(0, 0));
    EXPECT_EQ(live->textLabel()->text(), "直播时长01小时30分钟");
    const QString day = QDate::currentDate().toString("yyyy-MM-dd");
    EXPECT_EQ(live->detailTextLabel()->text(), QStringLiteral("————%1 08:00至%1 09:30").arg(day));
    EXPECT_EQ(lives->heightForRow(lives, kit::IndexPath::forRow(0, 0)), 55);

    // A notice with an empty title; the rows' heights are expected to differ, 57 for the first and
    // more for the second.
    desk()->addNotice(QString(), QStringLiteral("没有标题"));
    PublicTableView* notices = open(PublicTableView::Notices);
    ASSERT_TRUE(waitFor([&] { return !notices->data().isEmpty(); }));
    step(100);
    EXPECT_EQ(notices->heightForRow(notices, kit::IndexPath::forRow(0, 0)), 57);
    EXPECT_GT(notices->heightForRow(notices, kit::IndexPath::forRow(1, 0)), 57);
    // Loading the notices list marks them all read on the server.
    EXPECT_EQ(world()->myTab()->unreadCount(me), 0);
}

TEST_F(PagedLists, AnEmptyListShowsTheNoDataPicture)
{
    signInNew("没人关注");
    PublicTableView* table = open(PublicTableView::Follows);
    ASSERT_TRUE(waitFor([&] { return !callsTo("follow_list").isEmpty(); }));
    // The 300 ms let the empty reply be taken in and the no-data picture be placed.
    step(300);
    EXPECT_TRUE(table->data().isEmpty());
    // The no-data picture is one shared view; it is shown by being a subview of this table.
    EXPECT_EQ(ScrollViewKXExtent::noDataView()->superview(), table);
    EXPECT_FALSE(offersMore(table));
}

TEST_F(PagedLists, UnfollowFindsItsRowByTheMemberAfterARefreshInBetween)
{
    const QString me = signInNew("取关的人");
    // Three anchors with rooms, followed in order of their ids.
    QStringList anchors;
    // The first three rooms' anchors in the world's order; the follows list is expected to show
    // them in that order.
    for (const devserver::World::Room& room : world()->rooms())
        if (anchors.size() < 3)
            anchors.append(room.anchorId);
    for (const QString& anchor : anchors)
        world()->user(me)->follows.insert(anchor);
    // Signed in again so the session carries the world's record with the three follows added after
    // the first sign-in.
    signIn(me);
    UserInfo* user = DataCenter::sharedInstance()->loginModel()->userInfo();
    ASSERT_EQ(user->follower_number(), "3");
    PublicTableView* table = open(PublicTableView::Follows);
    ASSERT_TRUE(waitFor([&] { return table->data().size() == 3; }));
    step(100);
    ASSERT_EQ(memberAt(table, 1), anchors.at(1));

    // The follow reply is held 500 ms, once, so a refresh can land before it and shift the rows.
    devserver::HttpServer::Script slow;
    slow.delayMs = 500;
    slow.times = 1;
    server().script("follow", slow);
    tap(followRow(table, 1)->guanzhu_btn());
    // The button is disabled while the unfollow is out, so a second tap sends nothing.
    EXPECT_FALSE(followRow(table, 1)->guanzhu_btn()->isEnabled());
    // The world has taken the unfollow; a refresh shows the list without the anchor before the reply arrives.
    ASSERT_TRUE(waitFor([&] { return !world()->user(me)->follows.contains(anchors.at(1)); }));
    // The refresh drops the anchor's row, so the late reply must find its row by member_id; by
    // index it would hit the third anchor, now at row 1.
    PullRefreshHelper::start_header_refresh(table);
    ASSERT_TRUE(waitFor([&] { return table->data().size() == 2; }));
    ASSERT_TRUE(waitFor([&] { return bannerTitle() == PublicTableView::kUnfollowed; }));
    EXPECT_EQ(bannerType(), Tools::Success);
    ASSERT_EQ(table->data().size(), 2);
    EXPECT_EQ(memberAt(table, 0), anchors.at(0));
    EXPECT_EQ(memberAt(table, 1), anchors.at(2));
    // The session's follow count drops from 3 to 2 with the unfollow.
    EXPECT_EQ(user->follower_number(), "2");
    // An unfollow is a follow call with type "2" and the anchor as user_id.
    EXPECT_EQ(lastCall("follow").value("type").toString(), "2");
    EXPECT_EQ(lastCall("follow").value("user_id").toString(), anchors.at(1));

    // The lobby's list of lives no longer marks the anchor as followed.
    const devserver::World::Reply lives = world()->handle(
        {"live_list", QJsonObject{{"user_token", DataCenter::sharedInstance()->loginModel()->token}, {"page", 1}}, {}});
    for (const QJsonValue& live : lives.value.toArray()) {
        const QJsonObject room = live.toObject();
        if (room.value("live_member_info").toObject().value("member_id").toString() == anchors.at(1)) {
            EXPECT_FALSE(room.value("is_follow").toBool());
        }
    }
}

TEST_F(PagedLists, AFailedUnfollowKeepsTheRowAndAnUnsentOneFreesTheButton)
{
    const QString me = signInNew("取关失败");
    addFollows(me, 2, false);
    signIn(me);
    PublicTableView* table = open(PublicTableView::Follows);
    ASSERT_TRUE(waitFor([&] { return table->data().size() == 2; }));
    step(100);

    // One refusal with code 500 and a message, which the banner is expected to show as an error.
    devserver::HttpServer::Script refused;
    refused.code = 500;
    refused.message = "操作失败";
    refused.times = 1;
    server().script("follow", refused);
    KXMainButton* button = followRow(table, 0)->guanzhu_btn();
    tap(button);
    ASSERT_TRUE(waitFor([&] { return bannerTitle() == "操作失败"; }));
    EXPECT_EQ(bannerType(), Tools::Error);
    // A refused unfollow leaves a position animation on the button, keeps the row and leaves the
    // follow count unchanged.
    EXPECT_NE(button->animationForKey(KXMainButton::kPositionAnimation), nullptr);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(table->data().size(), 2);
    EXPECT_EQ(DataCenter::sharedInstance()->loginModel()->userInfo()->follower_number(), "2");

    // With the network forced unreachable the tap must not send a request and must give the button
    // back.
    kit::Reachability::shared().forceStatus(kit::Reachability::NotReachable);
    const int calls = int(callsTo("follow").size());
    tap(followRow(table, 1)->guanzhu_btn());
    step(100);
    EXPECT_EQ(int(callsTo("follow").size()), calls);
    EXPECT_TRUE(followRow(table, 1)->guanzhu_btn()->isEnabled());
    EXPECT_EQ(table->data().size(), 2);
}

} // namespace PagedListsTestCases
