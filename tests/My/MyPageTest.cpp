// The my page against the devserver: its menus by kind of user and review mode, where each row and summary
// column leads, the unread dot, and the user record it fetches on every appearance.
#include "MyTabFixture.h"

#include "App/DataCenter.h"
#include "App/SceneMap.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "My/MyHome/MYViewController.h"
#include "My/MyHome/View/Cell/MyViewContentCell.h"
#include "My/MyHome/View/Cell/MyViewContentCell2.h"
#include "My/MyHome/View/Cell/MyViewContentCell3.h"
#include "My/MyHome/View/Cell/MyViewHeadCell.h"
#include "My/PublicList/PublicListViewController.h"
#include "My/PublicList/PublicTableView.h"

#include "kit/Button.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

namespace MyPageTestCases {

using mytabtest::MyTabFixture;

// Opens the page as a fresh viewer or anchor and reads where its taps lead.
class MyPage : public MyTabFixture {
protected:
    // Signs in a new user, sets the review flag and the unread count, then shows the page and
    // waits for its fetch of the user record.
    MYViewController* open(bool anchor, bool review, const QString& unread = QString())
    {
        signInNew(anchor ? QStringLiteral("主播") : QStringLiteral("观众"), anchor);
        LoginModel* session = DataCenter::sharedInstance()->loginModel();
        // Review mode is kept as the string "1" or "0".
        session->ios_review = review ? QStringLiteral("1") : QStringLiteral("0");
        session->userInfo()->setUnread(unread);
        // Captured before the page appears, because the fetch is detected by the session's
        // userInfo pointer changing.
        UserInfo* signedIn = session->userInfo();
        auto* page = show(new MYViewController);
        // The appearance's fetch of the user record has come back.
        const bool fetched = waitFor([&] { return session->userInfo() != signedIn; });
        EXPECT_TRUE(fetched);
        // The fetched record replaced the UserInfo object, so unread is set again and the table
        // reloaded to show it.
        session->userInfo()->setUnread(unread);
        page->table_view()->reloadData();
        return page;
    }
    template <class T> T* cell(MYViewController* page, int section, int row)
    {
        // Null when the row isn't loaded or its cell isn't of type T.
        return qobject_cast<T*>(page->table_view()->cellForRow(kit::IndexPath::forRow(row, section)));
    }
    // The screen a tap put on top, then back to the page.
    QString destinationOf(const std::function<void()>& action)
    {
        kit::ViewController* before = topScreen();
        action();
        step(600);
        kit::ViewController* top = topScreen();
        // An empty string means the tap put nothing new on top.
        if (top == before)
            return QString();
        QString name = SceneMap::sceneName(top);
        // Lists add their function type, record type and title, as in
        // "PublicListViewController:0:1:消息"; other screens with a "type" property add only it, as
        // in "GeneralWebViewController:12".
        if (auto* list = qobject_cast<PublicListViewController*>(top))
            name += QStringLiteral(":%1:%2:%3").arg(list->functionType).arg(list->liveRecordType).arg(list->title());
        else if (top->property("type").isValid())
            name += QStringLiteral(":%1").arg(top->property("type").toInt());
        // Popping back to the page means each call starts from the same screen.
        navigation()->popToRootViewController(false);
        step(1);
        return name;
    }
};

TEST_F(MyPage, MenusAndRowsByKindOfUserAndReviewMode)
{
    struct Case {
        const char* name;
        bool anchor;
        bool review;
        int headRows;
        QStringList menu;
        QStringList destinations;  // of the menu rows, in order
    };
    const QString level = "GeneralWebViewController:12";
    const QString messages = "PublicListViewController:0:1:消息";
    const QString recharge = "SpaceListViewController";
    const QString settings = "SettingViewController";
    // Menu entries read "title|icon"; the version row leads nowhere and is left out in review
    // mode.
    const Case cases[] = {
        {"viewer", false, false, 2, {"等级|my_level", "消息|my_msg", "充值|my_chongzhi", "设置|my_setting", "版本|update_Img"},
         {level, messages, recharge, settings, ""}},
        {"viewer in review", false, true, 2, {"等级|my_level", "消息|my_msg", "充值|my_chongzhi", "设置|my_setting"},
         {level, messages, recharge, settings}},
        {"anchor", true, false, 3, {"消息|my_msg", "设置|my_setting", "版本|update_Img"}, {messages, settings, ""}},
        {"anchor in review", true, true, 3, {"消息|my_msg", "设置|my_setting"}, {messages, settings}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MYViewController* page = open(c.anchor, c.review);
        // Two sections: header rows (2 for a viewer, 3 for an anchor) and the menu.
        ASSERT_EQ(page->menuList().size(), 2);
        EXPECT_EQ(page->menuList().at(0).size(), c.headRows);
        EXPECT_EQ(page->menuList().at(1), c.menu);
        kit::TableView* table = page->table_view();
        EXPECT_EQ(table->numberOfRows(1), c.menu.size());
        // The level image in the head cell is hidden only for anchors.
        EXPECT_EQ(cell<MyViewHeadCell>(page, 0, 0)->level_image()->isHidden(), c.anchor);
        for (int row = 0; row < int(c.menu.size()); ++row) {
            SCOPED_TRACE(c.menu.at(row).toStdString());
            auto* menuRow = cell<MyViewContentCell>(page, 1, row);
            ASSERT_NE(menuRow, nullptr);
            // section(u'|', 0, 0) takes the title before the bar.
            EXPECT_EQ(menuRow->label_title()->text(), c.menu.at(row).section(u'|', 0, 0));
            EXPECT_EQ(destinationOf([&] { page->didSelectRow(table, kit::IndexPath::forRow(row, 1)); }),
                      c.destinations.at(row));
        }
        // The header opens the personal details; the page is no longer rebuilt when the mode changes.
        EXPECT_EQ(destinationOf([&] { page->didSelectRow(table, kit::IndexPath::forRow(0, 0)); }), "PersonalInfoViewCtl");
        // Review mode is flipped after the page is built, and the menu must stay as it was.
        DataCenter::sharedInstance()->loginModel()->ios_review = c.review ? "0" : "1";
        table->reloadData();
        EXPECT_EQ(page->menuList().at(1), c.menu);
    }
}

TEST_F(MyPage, SummaryColumnsOpenTheirPages)
{
    struct Case {
        const char* name;
        bool anchor;
        int row;
        QString value;
        QString destination;
    };
    // Each case taps a summary column by row and value; an empty value stands for the caption, and
    // "2" in the anchor's first row leads nowhere.
    const Case cases[] = {
        {"viewer's follows", false, 1, "1", "PublicListViewController:2:1:关注"},
        {"viewer's coins", false, 1, "3", "AccountViewController"},
        {"viewer's caption", false, 1, QString(), "AccountViewController"},
        {"anchor's fans", true, 1, "1", "PublicListViewController:2:1:粉丝"},
        {"anchor's charm", true, 1, "3", "AccountViewController"},
        {"this month's lives", true, 2, "1", "PublicListViewController:1:1:本月直播"},
        {"all lives", true, 2, "3", "PublicListViewController:1:2:总直播"},
        {"all lives by caption", true, 2, QString(), "PublicListViewController:1:2:总直播"},
        {"anchor's keys do nothing", true, 1, "2", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MYViewController* page = open(c.anchor, false);
        EXPECT_EQ(destinationOf([&] { page->columnTapped(c.row, c.value); }), c.destination);
    }
}

// The anchor's two summary rows share a cell class: each keeps its own captions however the table reuses
// its cells.
TEST_F(MyPage, AnchorsSummaryRowsKeepTheirCaptionsAcrossReloads)
{
    MYViewController* page = open(true, false);
    // Three reloads, so the table reuses its cells between the checks.
    for (int reload = 0; reload < 3; ++reload) {
        SCOPED_TRACE(reload);
        page->table_view()->reloadData();
        kit::View::layoutPendingViews();
        auto* summary = cell<MyViewContentCell3>(page, 0, 1);
        auto* times = cell<MyViewContentCell3>(page, 0, 2);
        ASSERT_TRUE(summary && times);
        EXPECT_EQ(summary->fansBtn()->currentTitle().toStdString(), "粉丝");
        EXPECT_EQ(summary->moenyBtn()->currentTitle().toStdString(), "魅力");
        // Only the times row's first button carries an image.
        EXPECT_TRUE(summary->fansBtn()->currentImage().isNull());
        EXPECT_TRUE(summary->moneyNum()->currentTitle().endsWith("魅力"));
        EXPECT_EQ(times->fansBtn()->currentTitle().toStdString(), "本月直播");
        EXPECT_EQ(times->moenyBtn()->currentTitle().toStdString(), "总共直播");
        EXPECT_FALSE(times->fansBtn()->currentImage().isNull());
    }
}

TEST_F(MyPage, OpeningMessagesClearsTheUnreadDotAtOnce)
{
    // An unread count of "3" shows the detail label as a dot with no text.
    MYViewController* page = open(false, false, "3");
    MyViewContentCell* messages = cell<MyViewContentCell>(page, 1, 1);
    EXPECT_FALSE(messages->label_detail()->isHidden());
    EXPECT_TRUE(messages->label_detail()->text().isEmpty());
    // The count drops to "0" at once, before the page is back on top.
    page->openMessages();
    EXPECT_EQ(DataCenter::sharedInstance()->loginModel()->userInfo()->unread(), "0");
    navigation()->popToRootViewController(false);
    step(1);
    EXPECT_TRUE(cell<MyViewContentCell>(page, 1, 1)->label_detail()->isHidden());
}

TEST_F(MyPage, EveryAppearanceFetchesTheUserRecordAndAFailureKeepsTheLastOne)
{
    MYViewController* page = open(false, false);
    const QString me = DataCenter::sharedInstance()->loginModel()->userInfo()->member_id();
    // The server's record changes, gaining gold and one follow of the first room's anchor, so a
    // fetch should show "4321" and "1".
    world()->user(me)->gold = 4321;
    world()->user(me)->follows.insert(world()->rooms().first().anchorId);
    page->updateUserInfo();
    ASSERT_TRUE(waitFor([&] { return cell<MyViewContentCell2>(page, 0, 1)->moneyNum()->currentTitle() == "4321"; }));
    EXPECT_EQ(cell<MyViewContentCell2>(page, 0, 1)->guanzhuNum()->text(), "1");

    UserInfo* before = DataCenter::sharedInstance()->loginModel()->userInfo();
    // From here user_info answers with a 500 error.
    devserver::HttpServer::Script refused;
    refused.code = 500;
    refused.message = "服务器忙";
    server().script("user_info", refused);
    // Gold is changed to 1, so a fetch whose result got applied would be visible.
    world()->user(me)->gold = 1;
    const int calls = int(callsTo("user_info").size());
    page->updateUserInfo();
    // Waits until a new user_info call reaches the server, then gives its failed reply 300 ms to
    // be handled.
    ASSERT_TRUE(waitFor([&] { return int(callsTo("user_info").size()) > calls; }));
    step(300);
    // The same UserInfo object is kept, and so is the old gold.
    EXPECT_EQ(DataCenter::sharedInstance()->loginModel()->userInfo(), before);
    EXPECT_EQ(cell<MyViewContentCell2>(page, 0, 1)->moneyNum()->currentTitle(), "4321");
}

} // namespace MyPageTestCases
