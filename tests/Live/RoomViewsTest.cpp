/*
 * Google tests for the live-room models and views. They map JSON into ZVLiveItem and ZVLiveUser,
 * then drive the top bar, menu, finish view, big-win banners, chat input and agreement page
 * through a fixture window. The shared kit::Clock is stepped by hand, so animations and timers
 * finish at exact moments. The RoomViews fixture adds two helpers: one taps a view at its centre
 * in window coordinates, the other advances the clock. Tests that touch shared state, such as
 * sound, user defaults or the notification center, set that state themselves.
 */
#include "App/DataCenter.h"
#include "App/ScreenshotMode.h"
#include "App/Model/ZVLiveItem.h"
#include "App/Model/ZVLiveUser.h"
#include "App/WindowFixture.h"
#include "Game/Framework/BigWinView.h"
#include "Live/LiveControlView.h"
#include "Live/LiveFinishView.h"
#include "Live/LiveMenuView.h"
#include "Live/RoomInfoControl.h"
#include "Live/RoomScene.h"
#include "Live/UserLiveProtocolViewController.h"
#include "Login/Model/BasicInfo.h"
#include "Login/Model/LoginModel.h"
#include "Service/InputBar.h"
#include "Service/LogUtil.h"
#include "Utils/AppColor.h"
#include "Utils/RPSoundPlayer.h"
#include "Utils/Tools.h"
#include "kit/Button.h"
#include "kit/Hud.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/ModelMapping.h"
#include "kit/TextField.h"
#include "kit/NotificationCenter.h"
#include "kit/TableView.h"
#include "kit/UserDefaults.h"
#include "kit/ViewController.h"

#include <QJsonDocument>
#include <QtMath>
#include <QJsonObject>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>

namespace RoomViewsTestCases {

class RoomViews : public WindowFixture {
protected:
    // Pending layout runs first so the view's frame is current; a freshly built view could
    // otherwise still sit at its initial frame and the tap would miss. Converting to nullptr gives
    // window coordinates.
    void tapOn(kit::View* view)
    {
        kit::View::layoutPendingViews();
        m_window->tap(view->convertPoint(view->boundsCenter(), nullptr));
    }
    // Moves the shared clock forward, which is how the tests let animations and timers complete
    // without waiting in real time.
    static void advance(qint64 ms) { kit::Clock::shared().advance(ms); }
};

// Text that is not a JSON object yields an empty QJsonObject, so a malformed literal shows up as
// unmapped fields rather than a crash.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

// ---- live records --------------------------------------------------------------------------------------

TEST(LiveRecords, ItemsCarryTheirAnchorOnlyWhenTheListGivesOne)
{
    // live_status arrives as the string "1" and is read back as the integer 1, so the mapping
    // converts numeric strings. With no live_member_info key, the pointer stays null.
    std::unique_ptr<ZVLiveItem> bare(kit::ModelMapping::create<ZVLiveItem>(
        json(R"({"live_id": "501", "live_status": "1", "live_game": 1003, "rtmp_url": "rtmp://h/live/501"})")));
    EXPECT_EQ(bare->live_member_info, nullptr);
    EXPECT_EQ(bare->live_status, 1);
    EXPECT_EQ(bare->live_game, 1003);

    // Nested objects are mapped into the member info and, one level further, into basic_info.
    std::unique_ptr<ZVLiveItem> full(kit::ModelMapping::create<ZVLiveItem>(json(
        R"({"live_id": "502", "live_member_info": {"member_id": "10001", "member_level": "7",
            "basic_info": {"nickname": "小鹿", "avstar_small": "a/s.png"}}})")));
    ASSERT_NE(full->live_member_info, nullptr);
    EXPECT_EQ(full->live_member_info->member_id(), "10001");
    ASSERT_NE(full->live_member_info->basic_info(), nullptr);
    EXPECT_EQ(full->live_member_info->basic_info()->nickname(), "小鹿");
}

TEST(LiveRecords, AnchorRecordFollowsItsMemberTypeIntoIsHoster)
{
    // member_type 1 becomes a true boolean, and isHoster follows it during mapping.
    std::unique_ptr<ZVLiveUser> user(kit::ModelMapping::create<ZVLiveUser>(
        json(R"({"member_id": 9, "foller_number": 12, "member_type": 1, "basic_info": {"nickname": "n"}})")));
    EXPECT_TRUE(user->member_type());
    EXPECT_TRUE(user->isHoster);
    EXPECT_EQ(user->foller_number, 12);
    ASSERT_NE(user->basic_info, nullptr);
    EXPECT_EQ(user->basic_info->nickname, "n");

    ZVLiveUser other;
    // Setting isHoster on its own does not change member_type. Going through setMember_type(false)
    // does reset isHoster, so member_type drives isHoster, not the other way round.
    other.setProperty("isHoster", true);
    EXPECT_FALSE(other.member_type());
    other.setMember_type(false);
    EXPECT_FALSE(other.isHoster);
}

// ---- top bar -------------------------------------------------------------------------------------------

TEST_F(RoomViews, TopBarCountNameAndCloseButtonTurns)
{
    auto* bar = new LiveControlView(m_root->bounds(), m_root);
    // The count is shown as the number followed by 人, including for zero.
    bar->setPeopleCount(0);
    EXPECT_EQ(bar->lblPeopleCount()->text(), "0人");
    bar->setPeopleCount(1288);
    EXPECT_EQ(bar->peopleCount(), 1288);
    EXPECT_EQ(bar->lblPeopleCount()->text(), "1288人");
    bar->setUserName(QStringLiteral("小鹿"));
    EXPECT_EQ(bar->userName(), "小鹿");

    int closes = 0, shares = 0, faces = 0;
    bar->touchCloseButton = [&](LiveControlView*) { ++closes; };
    bar->shareAction = [&](LiveControlView*) { ++shares; };
    bar->showUserInfo = [&](LiveControlView*) { ++faces; };
    // After 300 ms the close button rests at a π/4 rotation. Each tap then toggles it between
    // identity and π/4, and touchCloseButton fires on every tap: two taps give two closes.
    advance(300);
    EXPECT_NEAR(bar->btnClose()->layerTransform().rotation, M_PI / 4, 1e-9);
    tapOn(bar->btnClose());
    advance(300);
    EXPECT_TRUE(bar->btnClose()->layerTransform().isIdentity());
    tapOn(bar->btnClose());
    advance(300);
    EXPECT_NEAR(bar->btnClose()->layerTransform().rotation, M_PI / 4, 1e-9);
    EXPECT_EQ(closes, 2);
    tapOn(bar->btnShare());
    tapOn(bar->userView());
    EXPECT_EQ(shares, 1);
    EXPECT_EQ(faces, 1);
}

// ---- menu ----------------------------------------------------------------------------------------------

class MenuDelegate : public LiveMenuViewDelegate {
public:
    // One (row index, openMusic) pair per selection, in order.
    QList<QPair<int, bool>> clicks;
    void clickLiveMenuTableViewWithIndex(int index, bool openMusic) override { clicks.append({index, openMusic}); }
};

TEST_F(RoomViews, MenuRowsGoToTheDelegateAndTheMusicRowFlips)
{
    // Sound is enabled first so the menu starts with openMusic true.
    RPSoundPlayer::setEnable(true);
    auto* menu = new LiveMenuView(m_root->bounds(), m_root);
    MenuDelegate delegate;
    menu->setDelegate(&delegate);
    kit::TableView* table = menu->menuTableView();
    kit::View::layoutPendingViews();
    ASSERT_EQ(table->numberOfRows(0), 3);
    EXPECT_TRUE(menu->openMusic);
    ASSERT_NE(menu->switchImageView(), nullptr);
    const QImage on = menu->switchImageView()->image();

    // Row 1 flips the music flag each time: false, then true again. Rows 0 and 2 pass the current
    // flag unchanged. The net state therefore ends where it began, and so does the switch image.
    for (int row : {1, 1, 0, 2})
        table->tableDelegate()->didSelectRow(table, kit::IndexPath::forRow(row, 0));
    const QList<QPair<int, bool>> expected {{1, false}, {1, true}, {0, true}, {2, true}};
    EXPECT_EQ(delegate.clicks, expected);
    EXPECT_TRUE(menu->openMusic);
    EXPECT_EQ(menu->switchImageView()->image(), on);
    // The menu stays: the room decides.
    EXPECT_EQ(menu->superview(), m_root);

    int masks = 0;
    menu->maskTapped = [&](LiveMenuView*) { ++masks; };
    // A tap at window point (30, 500) reaches the menu's mask and fires maskTapped once.
    m_window->tap(QPointF(30, 500));
    EXPECT_EQ(masks, 1);
}

// ---- finish view ---------------------------------------------------------------------------------------

// Every run of the label's text with the colour it is drawn in.
QList<QPair<QString, QColor>> colouredRuns(kit::Label* label)
{
    // The attributed text is rebuilt from its HTML in a QTextDocument so its fragments can be
    // walked; each fragment is a run with a single character format.
    QTextDocument document;
    document.setHtml(label->attributedText().toHtml());
    QList<QPair<QString, QColor>> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QBrush brush = fragment.charFormat().foreground();
            // A run with no foreground brush gets an invalid QColor, so it can never compare equal
            // to the main colour.
            runs.append({fragment.text(), brush.style() == Qt::NoBrush ? QColor() : brush.color()});
        }
    return runs;
}

TEST_F(RoomViews, FinishViewColoursOnlyTheDigitsAndGoesBack)
{
    auto* finish = new LiveFinishView(m_root->bounds(), m_root);
    // 3725 s is 1 h 2 min 5 s, which is formatted with two-digit fields as 01小时02分钟05秒.
    finish->setTime(Tools::getTimeStrWithTimeInterval(3725));
    EXPECT_EQ(finish->time(), "时长:01小时02分钟05秒");
    QString digits, words;
    for (const auto& [text, colour] : colouredRuns(finish->lblTime())) {
        // Splits the runs by colour: main-coloured text collects in digits, everything else in
        // words.
        if (colour == AppColor::mainColor())
            digits += text;
        else
            words += text;
    }
    EXPECT_EQ(digits, "010205");
    EXPECT_EQ(words, "时长:小时分钟秒");

    // A time string without digits leaves no run in the main colour.
    finish->setTime(QStringLiteral("直播结束"));
    for (const auto& run : colouredRuns(finish->lblTime()))
        EXPECT_NE(run.second, AppColor::mainColor());

    int backs = 0;
    finish->completionBlock = [&] { ++backs; };
    // Back calls completionBlock and removes the view from its superview but does not delete it,
    // so the test deletes it.
    tapOn(finish->btnBack());
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(finish->superview(), nullptr);
    delete finish;
}

// ---- big-win banners -----------------------------------------------------------------------------------

TEST(BigWinAvatar, OnlyTheResourceHostOrHttp)
{
    // Relative resource paths and http or https addresses with a host pass through, with the
    // scheme lower-cased. Every other scheme, scheme-relative addresses, host-less http and the
    // empty string map to an empty address.
    const struct {
        const char* icon;
        const char* address;
    } cases[] = {
        {"avatar/7.png", "avatar/7.png"},
        {"http://res.example/a.png", "http://res.example/a.png"},
        {"HTTPS://res.example/a.png", "https://res.example/a.png"},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"data:image/png;base64,AAAA", ""},
        {"//evil.example/a.png", ""},
        {"ftp://host/a.png", ""},
        {"http:/no-host", ""},
        {"", ""},
    };
    // Streaming the icon names the failing case in the test output.
    for (const auto& c : cases)
        EXPECT_EQ(RoomInfoControl::avatarAddress(QString::fromUtf8(c.icon)), QString::fromUtf8(c.address)) << c.icon;
}

TEST_F(RoomViews, BigWinNotificationsCrossFromTheMiddleToTheLeft)
{
    RoomInfoControl control;
    control.view()->setFrame(m_root->bounds());
    m_root->addSubview(control.view());
    const QString name = LogUtil::serviceNotificationNameForCommand(QStringLiteral("bigwin"));
    // A post without a payload adds no banner.
    kit::NotificationCenter::defaultCenter().post(name, QVariant());
    EXPECT_TRUE(control.view()->subviews().isEmpty());

    // The file-scheme icon is refused by avatarAddress, so the banner's avatar URL stays empty.
    const QVariantMap win {{"user_name", "阿花"}, {"user_icon", "file:///etc/passwd"}, {"game_name", "斗牛"},
                           {"win_chips", 128000}};
    kit::NotificationCenter::defaultCenter().post(name, win);
    // Two posts give two banners at once.
    kit::NotificationCenter::defaultCenter().post(name, win);
    ASSERT_EQ(control.view()->subviews().size(), 2);
    auto* banner = qobject_cast<BigWinView*>(control.view()->subviews().first());
    ASSERT_NE(banner, nullptr);
    const qreal w = m_root->width();
    // Each banner starts just past the right edge, at kBannerTop.
    EXPECT_EQ(banner->frame().topLeft(), QPointF(w, RoomInfoControl::kBannerTop));
    EXPECT_EQ(banner->frame().size(), QSizeF(RoomInfoControl::kBannerWidth, RoomInfoControl::kBannerHeight));
    EXPECT_TRUE(banner->userView()->imageURL().isEmpty());
    EXPECT_EQ(banner->winCount()->text(), "128000");
    // After 3000 ms plus 20 ms of slack, the first banner's centre is at the middle of the root. A
    // further 5100 ms later, both banners are gone.
    advance(3000 + 20);
    EXPECT_NEAR(banner->center().x(), w / 2, 0.01);
    advance(2000 + 3000 + 100);
    EXPECT_TRUE(control.view()->subviews().isEmpty());
}

// ---- live agreement ------------------------------------------------------------------------------------

// In a window on the desktop, whose keyboard is the desktop's own, focusing the chat field of a viewer's room
// leaves the input bar where it is (also on the short screen, where an on-screen keyboard would cover it),
// so the first click on 发送 lands on it and sends the line.
TEST(RoomInput, OnTheDesktopTheInputBarStaysAndTheFirstClickOnSendSends)
{
    // Builds the named scene on a 320×480 screen, runs the lambda on its window, and reports
    // whether the scene was built.
    const bool built = ScreenshotMode::inspect(QStringLiteral("room-viewer"), kit::Window::kScreen320x480,
                                               [](kit::Window& window) {
        window.show();
        kit::ViewController* root = window.rootViewController();
        // The room is the controller presented by the root; a missing root fails the assertion
        // instead of dereferencing null.
        auto* room = root ? qobject_cast<RoomScene*>(root->presentedViewController()) : nullptr;
        ASSERT_NE(room, nullptr);
        InputBar* bar = room->inputBar();
        const QRectF resting = bar->frame();
        // The resting frame and the send point are taken before focusing, so the later tap lands
        // where 发送 was if the bar stays put.
        const QPointF send = bar->btnSend()->convertPoint(bar->btnSend()->boundsCenter(), nullptr);
        window.tap(bar->txtField()->convertPoint(bar->txtField()->boundsCenter(), nullptr));
        ASSERT_TRUE(bar->isFirstResponder());
        // One second plus a layout pass lets any keyboard-driven move finish before the frames are
        // compared.
        kit::Clock::shared().advance(1000);
        kit::View::layoutPendingViews();
        EXPECT_EQ(bar->frame(), resting);
        bar->txtField()->setText(QStringLiteral("主播好！"));
        window.tap(send);
        // Sending clears the field, so an empty field proves the tap reached 发送.
        EXPECT_TRUE(bar->txtField()->text().isEmpty()) << "the click missed 发送";
    });
    EXPECT_TRUE(built);
}

TEST_F(RoomViews, AgreementIsStoredOnlyByAgreeing)
{
    // Clears the stored flag so each run starts unread.
    kit::UserDefaults::standard().removeObject(UserLiveProtocolViewController::kReadKey);
    auto* root = new kit::ViewController;
    m_window->setRootViewController(root);
    // The first pass declines through the bar button and the second agrees; both must dismiss and
    // delete the page.
    for (bool agree : {false, true}) {
        auto* page = new UserLiveProtocolViewController;
        root->presentViewController(page, false);
        EXPECT_EQ(page->title(), "岚屿TV直播协议");
        // Without a resource host there is no page to wait for.
        EXPECT_EQ(kit::Hud::forView(page->view()), nullptr);
        // Goes null once the page is deleted.
        QPointer<UserLiveProtocolViewController> alive(page);
        if (agree)
            page->btnAction();
        else
            page->barButtonItemAction();
        advance(1000);
        // deleteLater only takes effect when deferred deletes are processed, so they are flushed
        // before checking.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull());
        // Only agreeing stores true; declining leaves the key reading false.
        EXPECT_EQ(kit::UserDefaults::standard().boolForKey(UserLiveProtocolViewController::kReadKey), agree);
    }
    m_window->setRootViewController(nullptr);
    // Leaves the defaults as the test found them for later tests.
    kit::UserDefaults::standard().removeObject(UserLiveProtocolViewController::kReadKey);
}

} // namespace RoomViewsTestCases
