#include "RoomFixture.h"

#include "App/AlertContainerView.h"
#include "App/DataCenter.h"
#include "App/KXMainButton.h"
#include "App/Model/ZVLiveItem.h"
#include "Live/RoomScene.h"
#include "Live/UserProfileManager.h"
#include "Live/UserProfileView.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Service/ChatManager.h"
#include "Utils/ProgressHUD.h"
#include "common/TestSupport.h"
#include "devserver/http/World.h"
#include "Http/UserInfoRequest.h"
#include "Http/UserSceneModel.h"
#include "Live/UserProfileViewModel.h"
#include "kit/Clock.h"
#include "kit/ImageView.h"
#include "kit/Window.h"
#include "kit/Label.h"
#include "kit/Settings.h"
#include "Http/KXBaseRequest.h"
#include "devserver/DevServer.h"
#include "devserver/http/HttpServer.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <gtest/gtest.h>

namespace UserCardTestCases {

using testsupport::waitUntil;

// The logged-in user as the data centre knows him, for one test.
class SessionAs {
public:
    SessionAs(const QString& memberId, bool anchor)
    {
        m_previous = DataCenter::sharedInstance()->loginModel();
        auto* me = new UserInfo(&m_login);
        me->setMember_id(memberId);
        me->setMember_type(anchor ? QStringLiteral("1") : QStringLiteral("0"));
        m_login.setUserInfo(me);
        DataCenter::sharedInstance()->setLoginModel(&m_login);
    }
    ~SessionAs() { DataCenter::sharedInstance()->setLoginModel(m_previous); }

private:
    LoginModel m_login;
    QPointer<LoginModel> m_previous;
};

UserInfo* record(QObject* parent, const QString& id, bool anchor, const QString& birth = QStringLiteral("未知"))
{
    auto* info = new UserInfo(parent);
    info->setMember_id(id);
    info->setMember_type(anchor ? QStringLiteral("1") : QStringLiteral("0"));
    info->setMember_birth(birth);
    info->setFans_number(QStringLiteral("7"));
    return info;
}

// Who is shown and who looks decide the level badge, the report button, the action area, fans and charm
// and where the action area sits; outside a room the action area and the report button never show.
TEST(UserCard, LayoutByRole)
{
    const struct {
        const char* name;
        bool shownAnchor, self, lookerAnchor, notInRoom;
        bool level, report, actions, fans;
    } rows[] = {
        {"anchor seen by a viewer", true, false, false, false, false, true, true, true},
        {"an anchor himself", true, true, true, false, false, false, false, true},
        {"a viewer himself", false, true, false, false, true, false, false, false},
        {"a viewer seen by the room's anchor", false, false, true, false, true, false, true, false},
        {"a viewer seen by a viewer", false, false, false, false, true, false, false, false},
        {"anchor in the rankings", true, false, false, true, false, false, false, true},
        {"viewer in the rankings, anchor looks", false, false, true, true, true, false, false, false},
    };
    for (const auto& row : rows) {
        SessionAs session(row.self ? QStringLiteral("10") : QStringLiteral("20"), row.lookerAnchor);
        UserProfileView view;
        view.isNotInLiveRoom = row.notInRoom;
        QObject owner;
        view.setUserInfo(record(&owner, QStringLiteral("10"), row.shownAnchor));
        EXPECT_EQ(!view.imgLvl->isHidden(), row.level) << row.name;
        EXPECT_EQ(!view.btnReport->isHidden(), row.report) << row.name;
        EXPECT_EQ(!view.viewBottom->isHidden(), row.actions) << row.name;
        EXPECT_EQ(view.viewBottom->height(), row.actions ? UserProfileView::kBottomHeight : 0) << row.name;
        EXPECT_EQ(!view.lblFans->isHidden(), row.fans) << row.name;
        EXPECT_EQ(!view.lblCharm->isHidden(), row.fans) << row.name;
        const kit::Label* above = row.shownAnchor ? view.lblFans : view.lblSignature;
        EXPECT_EQ(view.viewBottom->frame().top(), above->frame().bottom() + UserProfileView::kBottomGap) << row.name;
        EXPECT_GE(view.height(), view.viewBottom->frame().bottom()) << row.name;
    }
}

// Texts of the card: an unknown birthday, city and signature; the fans count moving with a follow (never
// below 0, also from a count that is not a number), the two button titles.
TEST(UserCard, TextsAndFansCount)
{
    SessionAs session(QStringLiteral("20"), false);
    UserProfileView view;
    QObject owner;
    UserInfo* info = record(&owner, QStringLiteral("10"), true);
    info->setMember_sign(QStringLiteral("你好"));
    info->setMember_lucky_key(QStringLiteral("88"));
    view.setUserInfo(info);
    EXPECT_EQ(view.lblAge->text(), QStringLiteral("年龄: 未知"));
    // The constellation line starts with its mark, a picture of the resources.
    EXPECT_TRUE(view.lblConstellation->text().endsWith(QStringLiteral(" 星座: 未知")));
    EXPECT_TRUE(view.lblConstellation->attributedText().toHtml().contains(UserProfileView::kConstellationMark));
    EXPECT_EQ(view.lblID->text(), QStringLiteral("ID: 10"));
    EXPECT_EQ(view.lblSignature->text(), QStringLiteral("个性签名: 你好"));
    EXPECT_EQ(view.lblCharm->text(), QStringLiteral("魅力: 88"));
    EXPECT_EQ(view.lblFans->text(), QStringLiteral("粉丝: 7"));
    view.refreshFansNum(true);
    EXPECT_EQ(view.lblFans->text(), QStringLiteral("粉丝: 8"));
    for (const char* fans : {"0", "abc", ""}) {
        info->setFans_number(QString::fromLatin1(fans));
        view.refreshFansNum(false);
        EXPECT_EQ(view.lblFans->text(), QStringLiteral("粉丝: 0")) << fans;
    }
    view.refreshButtonTitleWithFollow(true);
    EXPECT_EQ(view.btnMain->tag(), UserProfileView::kFollowTag);
    EXPECT_EQ(view.btnMain->titleForState(kit::ControlStateNormal), QStringLiteral("取消关注"));
    view.refreshButtonTitleWithBan(false);
    EXPECT_EQ(view.btnMain->tag(), UserProfileView::kBanTag);
    EXPECT_EQ(view.btnMain->titleForState(kit::ControlStateNormal), QStringLiteral("禁言"));

    // A birthday, city and signature never given (empty) read as such.
    UserProfileView blank;
    blank.setUserInfo(record(&owner, QStringLiteral("11"), false, QString()));
    EXPECT_EQ(blank.lblAge->text(), QStringLiteral("年龄: 未知"));
    EXPECT_TRUE(blank.lblConstellation->text().endsWith(QStringLiteral(" 星座: 未知")));
    EXPECT_EQ(blank.lblCity->text(), QStringLiteral("城市: 未知"));
    EXPECT_EQ(blank.lblSignature->text(), QStringLiteral("个性签名: 这家伙很懒,什么都没留下"));
}

// The card drops from above the screen to its middle with the mask hanging under it; a tap on the card
// (not on its buttons) or on the backdrop slides it back up and takes the backdrop away.
TEST(UserCard, DropsInAndSlidesUpOnATap)
{
    SessionAs session(QStringLiteral("20"), false);
    struct ManualClock {
        ManualClock() { kit::Clock::shared().setManual(true); }
        ~ManualClock() { kit::Clock::shared().setManual(false); }
    } clock;
    kit::Window window;
    window.makeKey();
    const auto settle = [](qint64 ms) {
        for (qint64 done = 0; done < ms; done += kit::Clock::kFrameMs) {
            QCoreApplication::processEvents();
            kit::Clock::shared().advance(kit::Clock::kFrameMs);
        }
    };
    UserProfileManager manager;
    QObject owner;
    UserProfileView* card = manager.profileView();
    kit::View* container = manager.containerView();
    for (const bool onCard : {true, false}) {
        SCOPED_TRACE(onCard ? "tap on the card" : "tap on the backdrop");
        card->setUserInfo(record(&owner, QStringLiteral("10"), true));
        manager.setupView();
        manager.showProfileView();
        ASSERT_NE(manager.host(), nullptr);
        EXPECT_EQ(container->height(), card->height() + UserProfileManager::kMaskHeight);
        EXPECT_EQ(container->frame().bottom(), 0);
        const QList<kit::View*> parts = container->subviews();
        ASSERT_EQ(parts.size(), 2);
        EXPECT_EQ(parts.last()->frame(), QRectF(0, card->height(), card->width(), UserProfileManager::kMaskHeight));
        EXPECT_FALSE(parts.last()->isUserInteractionEnabled());
        settle(UserProfileManager::kDropDelayMs - 2 * kit::Clock::kFrameMs);
        EXPECT_EQ(container->frame().bottom(), 0);
        settle(3000);
        EXPECT_NEAR(container->center().y(), window.bounds().center().y(), 0.5);
        EXPECT_NEAR(container->center().x(), window.bounds().center().x(), 0.5);

        // The report button takes its own tap.
        window.tap(card->convertPoint(card->btnReport->frame().center(), &window));
        EXPECT_NE(manager.host(), nullptr);
        card->btnReport->stopLoading();

        window.tap(onCard ? card->convertPoint(card->lblCity->frame().center(), &window) : QPointF(5, 5));
        EXPECT_EQ(manager.host(), nullptr);
        settle(100);
        EXPECT_LT(container->center().y(), window.bounds().center().y());
        settle(1000);
        EXPECT_EQ(container->superview(), nullptr);
        EXPECT_TRUE(window.findChildren<AlertContainerView*>().isEmpty());
    }
}

// The card goes with its manager (the room), whether it came up or its user's record never arrived.
TEST(UserCard, GoesWithItsManagerShownOrNot)
{
    SessionAs session(QStringLiteral("20"), false);
    kit::Window window;
    window.makeKey();
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "never shown");
        QObject owner;
        auto* manager = new UserProfileManager;
        QPointer<kit::View> card = manager->profileView();
        if (shown) {
            manager->profileView()->setUserInfo(record(&owner, QStringLiteral("10"), true));
            manager->setupView();
            manager->showProfileView();
            ASSERT_NE(manager->host(), nullptr);
        }
        delete manager;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(card.isNull());
    }
}

class UserCardRoom : public roomtest::RoomFixture {
protected:
    static constexpr int kGame = 1003;
    void SetUp() override
    {
        RoomFixture::SetUp();
        // The scene models reach the API at the configured host: the world's.
        const QString host = QStringLiteral("127.0.0.1:%1").arg(m_world.server().http()->port());
        kit::Settings::shared().setOverride(QStringLiteral("http.productionHost"), host);
        kit::Settings::shared().setOverride(QStringLiteral("http.testHost"), host);
        KXBaseRequest::switchServer(true);
    }
    QString seededAnchor()
    {
        for (const devserver::World::Room& room : world().rooms())
            if (room.gameId == kGame)
                return room.anchorId;
        return {};
    }
    static QString mainTitle(UserProfileManager* manager)
    {
        return manager->profileView()->btnMain->titleForState(kit::ControlStateNormal);
    }
    static void tapMain(UserProfileManager* manager)
    {
        manager->profileView()->btnMain->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    }
};

// A viewer opens the anchor's card from the room: the HUD while it loads, then the card with "关注"; a
// follow and an unfollow go to the world and move the title and the fans count. An unknown user's card
// takes the HUD down and shows the server's text.
TEST_F(UserCardRoom, ViewerFollowsAndUnfollowsTheAnchor)
{
    const QString anchor = seededAnchor();
    LoginModel* session = signIn(kViewerPhone);
    const QList<ZVLiveItem*> items = liveItems(kGame);
    ZVLiveItem* item = itemOfAnchor(items, anchor);
    ASSERT_NE(item, nullptr);
    ASSERT_FALSE(item->is_follow);
    RoomScene* room = enterRoom(item, kGame, items);

    room->showUserInfoViewWithID(anchor);
    EXPECT_NE(ProgressHUD::current(), nullptr);
    auto* manager = room->findChild<UserProfileManager*>();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(waitUntil([manager] { return manager->host() != nullptr; }));
    EXPECT_EQ(ProgressHUD::current(), nullptr);
    settle();
    EXPECT_EQ(mainTitle(manager), QStringLiteral("关注"));
    EXPECT_FALSE(manager->profileView()->btnReport->isHidden());
    const qint64 fans = manager->userInfo->fans_number().toLongLong();

    const struct {
        QString title;
        bool follows;
        qint64 fans;
    } steps[] = {{QStringLiteral("取消关注"), true, fans + 1}, {QStringLiteral("关注"), false, fans}};
    for (const auto& step : steps) {
        tapMain(manager);
        ASSERT_TRUE(waitUntil([&] { return mainTitle(manager) == step.title; })) << step.title.toStdString();
        EXPECT_EQ(world().user(session->ID)->follows.contains(anchor), step.follows);
        ASSERT_NE(manager->liveItem, nullptr);
        EXPECT_EQ(manager->liveItem->is_follow, step.follows);
        // One follow state per anchor: the list the room was entered from shows it too.
        EXPECT_EQ(item->is_follow, step.follows);
        EXPECT_EQ(manager->profileView()->lblFans->text(), QStringLiteral("粉丝: %1").arg(step.fans));
        EXPECT_TRUE(manager->profileView()->btnMain->isEnabled());
    }

    // The report goes to the game server and is confirmed.
    m_views.banners.clear();
    manager->profileView()->btnReport->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    ASSERT_TRUE(waitUntil([this] { return !m_views.banners.isEmpty(); }));
    EXPECT_EQ(m_views.banners.first().title, UserProfileManager::kReportSucceeded);
    EXPECT_TRUE(manager->profileView()->btnReport->isEnabled());
    EXPECT_EQ(requests(QStringLiteral("reportuser")).size(), 1);

    // Closing the room's live closes the card, also one still loading.
    manager->hideProfileView();
    EXPECT_EQ(manager->host(), nullptr);
    manager->requestUserInfo(anchor);
    manager->hideProfileView();
    EXPECT_EQ(ProgressHUD::current(), nullptr);
    UserInfoRequest* load = manager->profileViewModel()->userSceneModel()->userInfoRequest;
    ASSERT_TRUE(waitUntil([load] { return load->succeed(); }));
    settle();
    EXPECT_EQ(manager->host(), nullptr);

    m_views.banners.clear();
    manager->requestUserInfo(QStringLiteral("424242"));
    ASSERT_TRUE(waitUntil([this] { return !m_views.banners.isEmpty(); }));
    EXPECT_EQ(m_views.banners.first().title, UserProfileManager::kOperationFailed);
    EXPECT_EQ(m_views.banners.first().subTitle, QStringLiteral("用户不存在"));
    EXPECT_EQ(ProgressHUD::current(), nullptr);
    EXPECT_EQ(manager->host(), nullptr);

    // A load answered 200 with a value that is no user record ends too: the HUD goes, a failure is shown.
    for (const QJsonValue& value : {QJsonValue(QJsonValue::Null), QJsonValue(QJsonArray{}), QJsonValue("x")}) {
        devserver::HttpServer::Script odd;
        odd.value = value;
        odd.times = 1;
        m_world.server().http()->script(QStringLiteral("user_info"), odd);
        m_views.banners.clear();
        manager->requestUserInfo(anchor);
        EXPECT_NE(ProgressHUD::current(), nullptr);
        ASSERT_TRUE(waitUntil([this] { return !m_views.banners.isEmpty(); }));
        EXPECT_EQ(m_views.banners.first().title, UserProfileManager::kOperationFailed);
        EXPECT_EQ(ProgressHUD::current(), nullptr);
        EXPECT_EQ(manager->host(), nullptr);
    }
}

// The anchor opens a viewer's card in his room: "禁言" bans through the game server and puts the id in the
// room's ban list, "解除禁言" lifts it again; the viewer's card has no report button.
TEST_F(UserCardRoom, AnchorBansAndLiftsTheBan)
{
    const QString viewer = world().userByPhone(kViewerPhone)->id;
    signIn(kAnchorPhoneFormat.arg(3));
    RoomScene* room = enterRoom(nullptr, kGame, {});
    ASSERT_TRUE(waitForRequests(QStringLiteral("startlive"), 1));

    room->showUserInfoViewWithID(viewer);
    auto* manager = room->findChild<UserProfileManager*>();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(waitUntil([manager] { return manager->host() != nullptr; }));
    EXPECT_TRUE(manager->profileView()->btnReport->isHidden());
    EXPECT_FALSE(manager->profileView()->viewBottom->isHidden());
    EXPECT_EQ(mainTitle(manager), QStringLiteral("禁言"));

    const struct {
        QString title;
        bool banned;
    } steps[] = {{QStringLiteral("解除禁言"), true}, {QStringLiteral("禁言"), false}};
    for (const auto& step : steps) {
        tapMain(manager);
        ASSERT_TRUE(waitUntil([&] { return mainTitle(manager) == step.title; })) << step.title.toStdString();
        EXPECT_EQ(ChatManager::manager()->banUsers.contains(viewer), step.banned);
        EXPECT_TRUE(manager->profileView()->btnMain->isEnabled());
    }
    EXPECT_EQ(requests(QStringLiteral("banuser")).size(), 2);
}

} // namespace UserCardTestCases
