/*
 * Tests the live room's gift picker and gift banners against a manually driven clock. The fixture
 * signs in a fake user with 1000 coins and installs a configuration of three gifts. It then
 * attaches the shared ZVGiftManager to a phone-sized room view and selects the first gift. Picker
 * tests select a gift, press send or the combo button, move the clock, and read back the combo
 * state, the labels and the banners that RecordedViews captured. Slot tests feed ChatMessages to
 * the manager and check which of its two show views takes each one and when it hides. The last
 * test lays out the banner scene at four screen sizes and checks that it does not overlap the
 * video's sign.
 */
#include "common/FakeSession.h"
#include "common/RecordedViews.h"
#include "common/ViewsOfClass.h"

#include "App/KXMainButton.h"
#include "App/ScreenshotMode.h"
#include "App/Model/CommonConfig.h"
#include "App/Model/ConfigModel.h"
#include "App/Model/ZVGift.h"
#include "Live/ZVGiftCell.h"
#include "Live/ZVGiftListView.h"
#include "Live/ZVGiftManager.h"
#include "Live/ZVGiftShowView.h"
#include "Live/Model/LiveVideoView.h"
#include "Login/Model/UserInfo.h"
#include "Service/ChatMessage.h"
#include "Service/LogUtil.h"
#include "Service/ServiceClient.h"
#include "kit/Clock.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/NotificationCenter.h"
#include "kit/PageControl.h"
#include "kit/View.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>

namespace GiftTestCases {

// A room view with the gift manager attached, a session whose user has `gold` coins, and a configuration
// with gifts 3 (single, 10 coins), 6 (combo, 100 coins) and 4 (combo, 5 coins) and the combo countdown.
class GiftTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Timers fire only through advance() from here on, so the countdown and hide times below
        // are exact to the millisecond; this must come before anything that starts a timer.
        kit::Clock::shared().setManual(true);
        LoginModel* login = m_session.signIn(QStringLiteral("20001"), QStringLiteral("tok"));
        auto* user = new UserInfo(login);
        user->setMember_id(QStringLiteral("20001"));
        // The balance is a string of coins; 1000 covers a send of the 100-coin gift until a test
        // lowers it.
        user->setMember_gold(QStringLiteral("1000"));
        login->setUserInfo(user);
        // With 3 s over 30 steps the combo label ticks every 3000 / 30 = 100 ms, from "30" down,
        // which is what the combo tests measure.
        configure(3, 30);
        m_room = std::make_unique<kit::View>(QRectF(0, 0, 375, 667));
        ZVGiftManager::manager()->setView(m_room.get());
        // The picker lists gifts 3, 6 and 4 in that order: index 0 is the single gift, index 1 the
        // 100-coin combo gift, index 2 the 5-coin combo gift.
        picker()->setGifts(m_session.configModel()->gift_list);
        picker()->selectItem(0);
    }
    void TearDown() override
    {
        // The manager is a process-wide singleton that outlives each test, so its state is reset
        // here before the room view it points at is destroyed.
        ZVGiftManager::manager()->reset();
        for (ZVGiftShowView* slot : ZVGiftManager::manager()->giftShowViews())
            slot->hide();
        // Hiding the slots and then running the clock 10 s on lets every pending hide or pulse
        // timer fire while the views still exist.
        advance(10000);
        m_room.reset();
        // Views released with deferred deletion are flushed now, before the clock goes back to
        // real time for the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kit::Clock::shared().setManual(false);
    }
    // Builds a fresh configuration whose common config and gifts are QObject children of it, and
    // hands it to the session; SetUp calls it once and the countdown table test calls it once per
    // row.
    void configure(qint64 hitTime, qint64 hitTotal)
    {
        auto* config = new ConfigModel;
        config->common_config = new CommonConfig(config);
        config->common_config->gift_hit_time = hitTime;
        config->common_config->gift_hit_total = hitTotal;
        // Each row is id, price in real_points and the gift_double flag that makes a gift a combo
        // gift.
        const struct { qint64 id; qint64 price; qint64 combo; } gifts[] = {{3, 10, 0}, {6, 100, 1}, {4, 5, 1}};
        for (const auto& g : gifts) {
            auto* gift = new ZVGift(config);
            gift->gift_id = g.id;
            gift->gift_name = QStringLiteral("gift%1").arg(g.id);
            gift->real_points = g.price;
            gift->gift_double = g.combo;
            config->gift_list.append(gift);
        }
        m_session.setConfigModel(config);
    }
    static void advance(qint64 ms) { kit::Clock::shared().advance(ms); }
    static ZVGiftListView* picker() { return ZVGiftManager::manager()->giftListView(); }
    // Presses send the way a tap does, through the picker's own button handler.
    static void tapSend() { picker()->btnAction(picker()->btnSend()); }
    // Builds an incoming gift message: sender id, display name "name" plus the id, gift id, and
    // gift name "gift" plus the id.
    static ChatMessage* gift(const QString& sender, const QString& giftId)
    {
        auto* m = new ChatMessage;
        m->chat_id = sender;
        m->chat_name = QStringLiteral("name") + sender;
        m->gift_id = giftId;
        m->gift_name = QStringLiteral("gift") + giftId;
        return m;
    }

    testsupport::FakeSession m_session;
    // Collects the banners shown during a test, with their title and type, for the assertions on
    // refusals and errors.
    testsupport::RecordedViews m_views;
    // Owns the room view the manager is attached to; TearDown resets it only after the manager has
    // been reset.
    std::unique_ptr<kit::View> m_room;
};

// The first send of a combo gift opens the combo: the send button hides, the combo button shows
// and the count stays 0. Each combo tap adds one and restarts the 30-step countdown. With no tap,
// the combo ends exactly 3000 ms after the last one and the count falls back to 0.
TEST_F(GiftTest, ComboCountsDownRestartsOnEachTapAndEndsAfterTheLastOne)
{
    picker()->selectItem(1);
    tapSend();
    ASSERT_TRUE(picker()->comboRunning());
    EXPECT_EQ(picker()->giftCount(), 0);
    EXPECT_TRUE(picker()->btnSend()->isHidden());
    EXPECT_FALSE(picker()->comboButton()->isHidden());
    EXPECT_EQ(picker()->timeLabel()->text(), QStringLiteral("30"));
    advance(100);
    // One 100 ms step takes the label from 30 to 29; 1000 ms more is ten steps, giving 19.
    EXPECT_EQ(picker()->timeLabel()->text(), QStringLiteral("29"));
    advance(1000);
    EXPECT_EQ(picker()->timeLabel()->text(), QStringLiteral("19"));

    picker()->onCombo(picker()->comboButton());
    EXPECT_EQ(picker()->giftCount(), 1);
    EXPECT_EQ(picker()->timeLabel()->text(), QStringLiteral("30"));
    // The tap restarted the count at 30; 2900 ms is 29 steps, so the combo is still running and
    // the 30th step at 3000 ms ends it.
    advance(2900);
    EXPECT_TRUE(picker()->comboRunning());
    advance(100);
    EXPECT_FALSE(picker()->comboRunning());
    EXPECT_FALSE(picker()->btnSend()->isHidden());
    EXPECT_TRUE(picker()->comboButton()->isHidden());
    EXPECT_EQ(picker()->giftCount(), 0);
    // No banner appears because each send was within the balance.
    EXPECT_TRUE(m_views.banners.isEmpty());
}

// Taps accumulate across the rows with no clock movement, so the combo never lapses. The checks
// fall at totals 10, 11, 25, 26, 50 and 51, the edges of the colour bands: white up to 10, then
// one colour for 11 to 25, another for 26 to 50, and a third from 51. The width is 4 throughout.
TEST_F(GiftTest, ComboBorderColourGrowsWithTheTaps)
{
    picker()->selectItem(1);
    tapSend();
    const struct { int taps; QColor colour; } table[] = {
        {10, Qt::white},
        {11, QColor::fromRgbF(0.17f, 1.0f, 0.96f)},
        {25, QColor::fromRgbF(0.17f, 1.0f, 0.96f)},
        {26, QColor::fromRgbF(0.99f, 0.38f, 0.33f)},
        {50, QColor::fromRgbF(0.99f, 0.38f, 0.33f)},
        {51, QColor::fromRgbF(0.99f, 0.75f, 0.17f)},
    };
    int taps = 0;
    for (const auto& row : table) {
        while (taps < row.taps) {
            picker()->onCombo(picker()->comboButton());
            ++taps;
        }
        EXPECT_EQ(picker()->comboButton()->borderColor(), row.colour) << row.taps;
        EXPECT_EQ(picker()->comboButton()->borderWidth(), 4);
    }
}

// A combo starts only when both the step time and the step count are positive; a zero or negative
// value in either makes the combo gift send like a single one, with the send button left in place.
TEST_F(GiftTest, NoComboWithoutAPositiveCountdown)
{
    const struct { qint64 time; qint64 total; bool combo; } table[] = {
        {3, 30, true}, {0, 30, false}, {3, 0, false}, {-3, -30, false}};
    for (const auto& row : table) {
        // Ends the previous row's combo before the configuration changes under it.
        picker()->stopComboTimer();
        configure(row.time, row.total);
        picker()->selectItem(1);
        tapSend();
        EXPECT_EQ(picker()->comboRunning(), row.combo) << row.time << " " << row.total;
        EXPECT_EQ(picker()->btnSend()->isHidden(), row.combo);
        // 5000 ms is longer than the 3000 ms countdown, so whatever a row started has ended before
        // the next row begins.
        advance(5000);
        EXPECT_FALSE(picker()->comboRunning());
    }
}

// Choosing another gift ends the running combo and brings the send button back. The cells then
// carry the marks asserted below: the selected mark on the newly chosen gift, the combo mark on
// the gift that was comboing, and the key mark on the third gift.
TEST_F(GiftTest, SelectingAnotherGiftEndsTheCombo)
{
    picker()->selectItem(1);
    tapSend();
    ASSERT_TRUE(picker()->comboRunning());
    picker()->selectItem(0);
    EXPECT_FALSE(picker()->comboRunning());
    EXPECT_FALSE(picker()->btnSend()->isHidden());
    EXPECT_EQ(picker()->cellAt(0)->markName(), ZVGiftCell::kSelectedMark);
    EXPECT_EQ(picker()->cellAt(1)->markName(), ZVGiftCell::kComboMark);
    EXPECT_EQ(picker()->cellAt(2)->markName(), ZVGiftCell::kKeyMark);
}

// At 99 coins the 100-coin gift can no longer be paid for, so the combo tap is refused. The combo
// ends and exactly one type-2 banner with the manager's kNoGold title is shown.
TEST_F(GiftTest, BalanceBelowThePriceRefusesAndEndsTheCombo)
{
    picker()->selectItem(1);
    tapSend();
    ASSERT_TRUE(picker()->comboRunning());
    m_session.loginModel()->userInfo()->setMember_gold(QStringLiteral("99"));
    picker()->onCombo(picker()->comboButton());
    EXPECT_FALSE(picker()->comboRunning());
    ASSERT_EQ(m_views.banners.size(), 1);
    EXPECT_EQ(m_views.banners.first().title, ZVGiftManager::kNoGold);
    EXPECT_EQ(m_views.banners.first().type, 2);
}

// The page dots stand outside the grid of gifts, clear of their prices and of the bar's buttons; a single
// page shows none.
TEST_F(GiftTest, ThePageDotsStandOutsideTheGrid)
{
    kit::PageControl* dots = picker()->pageControl();
    // Lays out pending views so that the frames and the dot count read below are current.
    kit::View::layoutPendingViews();
    EXPECT_EQ(dots->numberOfPages(), 1);
    EXPECT_TRUE(dots->hidesForSinglePage());
    EXPECT_TRUE(dots->isHidden());

    QList<ZVGift*> many;
    for (int i = 0; i < 3; ++i)
        many += m_session.configModel()->gift_list;
    picker()->setGifts(many);
    kit::View::layoutPendingViews();
    EXPECT_EQ(dots->numberOfPages(), 2);
    EXPECT_FALSE(dots->isHidden());
    // The ink of two dots: the width the page control needs for two pages and a single dot's
    // height. This is narrower and lower than the control's own frame.
    const QSizeF drawn(kit::PageControl::sizeForNumberOfPages(2).width(), kit::PageControl::kDotSize);
    // The ink is centred on the control's frame, so the check below uses what is drawn rather than
    // the control's possibly taller frame.
    const QRectF inked(dots->frame().center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn);
    EXPECT_GE(inked.top(), picker()->collectionView()->frame().bottom());
    for (kit::View* button : {static_cast<kit::View*>(picker()->btnSend()), static_cast<kit::View*>(picker()->btnRecharge()),
                              static_cast<kit::View*>(picker()->lblGold())})
        EXPECT_FALSE(inked.intersects(button->frame())) << button->metaObject()->className();
    // Puts back the three-gift list so the teardown meets the usual picker.
    picker()->setGifts(m_session.configModel()->gift_list);
}

// After index 2 is selected, the list is emptied, so the picker keeps no selection. A send then
// does nothing: no combo and no banner.
TEST_F(GiftTest, AnEmptyOrShorterListSendsNothing)
{
    picker()->selectItem(2);
    picker()->setGifts({});
    tapSend();
    EXPECT_EQ(picker()->selectedGift(), nullptr);
    EXPECT_FALSE(picker()->comboRunning());
    EXPECT_TRUE(m_views.banners.isEmpty());
}

// Only a server response whose command is "sendgift" becomes a banner, showing the server's
// message text as its title with type 1. The response for another command is ignored, so exactly
// one banner is recorded.
TEST_F(GiftTest, ServerRefusalOfASendShowsItsText)
{
    kit::NotificationCenter::defaultCenter().post(
        ServiceErrorOrSuccessResponseNotification, {},
        {{ServiceErrorOrSuccessResponseCommandKey, QStringLiteral("sendgift")},
         {ServiceErrorOrSuccessResponseMessageKey, QStringLiteral("余额不足")}});
    kit::NotificationCenter::defaultCenter().post(
        ServiceErrorOrSuccessResponseNotification, {},
        {{ServiceErrorOrSuccessResponseCommandKey, QStringLiteral("bet")},
         {ServiceErrorOrSuccessResponseMessageKey, QStringLiteral("x")}});
    ASSERT_EQ(m_views.banners.size(), 1);
    EXPECT_EQ(m_views.banners.first().title, QStringLiteral("余额不足"));
    EXPECT_EQ(m_views.banners.first().type, 1);
}

// The same sender sending the same gift three times, 1 s apart, stays on one slot. The count reads
// X1, X2, X3, and the detail line names one of gift6 each time.
TEST_F(GiftTest, ASeriesCountsUpOnOneSlotAndHidesAfterTheLast)
{
    ZVGiftManager* manager = ZVGiftManager::manager();
    ZVGiftShowView* slot = nullptr;
    for (int i = 1; i <= 3; ++i) {
        ChatMessage* m = gift(QStringLiteral("7"), QStringLiteral("6"));
        ZVGiftShowView* chosen = manager->giftShowViewWithMsg(m);
        if (slot) {
            EXPECT_EQ(chosen, slot);
        }
        slot = chosen;
        manager->showGift(m);
        EXPECT_EQ(slot->lblCount()->text(), QStringLiteral("X%1").arg(i));
        EXPECT_EQ(slot->lblDetail()->text(), QStringLiteral("送了1个gift6"));
        advance(1000);
    }
    // The loop's last advance already ran 1000 ms past the third gift; with 2150 ms more the slot
    // is still shown at 3150 ms, and at 3250 ms it has hidden.
    EXPECT_TRUE(slot->isShow());
    advance(2150);
    EXPECT_TRUE(slot->isShow());
    advance(100);
    EXPECT_FALSE(slot->isShow());
    advance(300);
    // 300 ms after hiding, the slot's count is back at 1 for whatever it shows next.
    EXPECT_EQ(slot->count(), 1);
}

TEST_F(GiftTest, OtherSendersTakeTheOtherSlotThenTheOlderOne)
{
    ZVGiftManager* manager = ZVGiftManager::manager();
    const QList<ZVGiftShowView*>& slots = manager->giftShowViews();
    advance(1000);
    // Two gifts from sender 1 give that sender's slot a count of 2.
    manager->showGift(gift(QStringLiteral("1"), QStringLiteral("6")));
    manager->showGift(gift(QStringLiteral("1"), QStringLiteral("6")));
    // A lookup-only message: giftShowViewWithMsg finds sender 1's slot without changing its count,
    // as the next check shows.
    const std::unique_ptr<ChatMessage> probe(gift(QStringLiteral("1"), QStringLiteral("6")));
    ZVGiftShowView* first = manager->giftShowViewWithMsg(probe.get());
    EXPECT_EQ(first->count(), 2);
    advance(100);
    ChatMessage* second = gift(QStringLiteral("2"), QStringLiteral("6"));
    // A second sender is given the slot that sender 1 is not on.
    ZVGiftShowView* other = manager->giftShowViewWithMsg(second);
    EXPECT_NE(other, first);
    manager->showGift(second);
    advance(100);
    // A third sender takes the slot set longest ago, even while it is on show, and starts at X1.
    ChatMessage* third = gift(QStringLiteral("3"), QStringLiteral("5"));
    // Sender 1's slot was set 100 ms before sender 2's, so the third sender takes it; sender 3's
    // gift id 5 is not in the configuration.
    EXPECT_EQ(manager->giftShowViewWithMsg(third), first);
    manager->showGift(third);
    EXPECT_TRUE(first->isShow());
    EXPECT_EQ(first->count(), 1);
    EXPECT_EQ(first->lblCount()->text(), QStringLiteral("X1"));
    // No third slot is created; the manager keeps its two.
    EXPECT_EQ(slots.size(), 2);
}

TEST_F(GiftTest, RoomBroadcastShowsABannerOnlyWhileAttached)
{
    // Posts a room broadcast the way the service does: a notification named for the "updategift"
    // command whose "message" entry is the chat message as JSON text.
    auto post = [](const QString& sender) {
        QJsonObject m{{QStringLiteral("chat_id"), sender}, {QStringLiteral("chat_name"), QStringLiteral("bot")},
                      {QStringLiteral("gift_id"), QStringLiteral("3")}, {QStringLiteral("gift_name"), QStringLiteral("花")},
                      {QStringLiteral("chat_type"), QStringLiteral("3")}};
        kit::NotificationCenter::defaultCenter().post(
            LogUtil::serviceNotificationNameForCommand(QStringLiteral("updategift")), {},
            {{QStringLiteral("message"), QString::fromUtf8(QJsonDocument(m).toJson())}});
    };
    ZVGiftManager* manager = ZVGiftManager::manager();
    post(QStringLiteral("30001"));
    bool shown = false;
    for (ZVGiftShowView* slot : manager->giftShowViews())
        shown = shown || (slot->isShow() && slot->lblDetail()->text() == QStringLiteral("送了1个花"));
    EXPECT_TRUE(shown);

    // After reset the manager no longer shows broadcasts. The 10 s advance lets the first banner
    // hide, so the loop below sees only what the second post did.
    manager->reset();
    advance(10000);
    post(QStringLiteral("30002"));
    for (ZVGiftShowView* slot : manager->giftShowViews())
        EXPECT_FALSE(slot->isShow());
}

// The demo clip's game sign, as the clip's picture has it: a plate whose right edge stands at 96 % of the
// picture's width, from 19 % to 26 % of its height, at least 2.2 times as wide as it is high (wider for a
// longer name). What lies right of its smallest left edge at its height is the part of it a banner must leave.
QRectF signOnScreen(const QSizeF& picture, const QRectF& shownPart, const QRectF& videoOnScreen)
{
    // For a picture of 1000 x 1000 points: the right edge is at 960, the height is 70, the width
    // is 2.2 x 70 = 154, so the sign is (806, 190, 154, 70) in picture points.
    const qreal right = 0.96 * picture.width();
    const qreal height = 0.07 * picture.height();
    const QRectF sign(right - 2.2 * height, 0.19 * picture.height(), 2.2 * height, height);
    // The picture is shown aspect-filled, so the visible part is scaled to the view's width; for
    // example, 500 visible points on a 375-point view give a scale of 0.75.
    const qreal scale = videoOnScreen.width() / shownPart.width();
    // The sign is taken relative to the visible part's corner, then scaled and placed at the
    // video's position on screen.
    return QRectF(videoOnScreen.topLeft() + (sign.topLeft() - shownPart.topLeft()) * scale, sign.size() * scale);
}

// Counts an overlap only when the shared area is wider and taller than `by` (half a point by
// default), so touching edges and rounding do not count.
bool overlapsBy(const QRectF& a, const QRectF& b, qreal by = 0.5)
{
    const QRectF both = a.intersected(b);
    return both.width() > by && both.height() > by;
}

// At every phone size each shown gift banner keeps its count inside its pill, between the sender's line and
// the gift picture and over none of them, also a count of two figures; and no part of a banner lies over the
// demo clip's game sign (at 320 points wide the first banner stands right under the top bar, at the sign's
// height).
TEST(GiftBanners, TheCountStaysInItsPillClearOfTheClipsSignAtEverySize)
{
    // The four phone sizes the window knows, from the smallest to the largest.
    for (const QSizeF& size : {kit::Window::kScreen320x480, kit::Window::kScreen320x568, kit::Window::kScreen375x667,
                               kit::Window::kScreen414x736}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        // inspect builds the "gift-banners" scene in a window of this size, runs the checks on it
        // and returns whether the scene was built.
        const bool built = ScreenshotMode::inspect(QStringLiteral("gift-banners"), size, [&](kit::Window& window) {
            const QList<LiveVideoView*> videos = viewsOfClass<LiveVideoView>(&window, true);
            ASSERT_FALSE(videos.isEmpty());
            LiveVideoView* video = videos.first();
            // The video's picture supplies the size the sign is measured in; an empty picture
            // would leave nothing to place it by.
            const QSizeF picture = video->image().size();
            ASSERT_FALSE(picture.isEmpty());
            // A null target converts the video's bounds to window coordinates, where all the
            // rectangles below are compared.
            const QRectF videoOnScreen = video->convertRect(video->bounds(), nullptr);
            const QRectF sign = signOnScreen(picture, LiveVideoView::aspectFillSource(picture, videoOnScreen.size()),
                                             videoOnScreen);
            QList<ZVGiftShowView*> shown;
            for (ZVGiftShowView* banner : ZVGiftManager::manager()->giftShowViews())
                if (banner->isShow())
                    shown.append(banner);
            // The scene shows two banners, and both are checked in each round.
            ASSERT_EQ(shown.size(), 2);
            // Round 0 checks the counts as built; round 1 checks them again after they have grown
            // to two figures.
            for (int round = 0; round < 2; ++round) {
                for (ZVGiftShowView* banner : shown) {
                    const auto on = [](kit::View* v) { return v->convertRect(v->bounds(), nullptr); };
                    const QRectF pill = on(banner->container());
                    const QRectF count = on(banner->lblCount());
                    // The width the count's text needs on one line, with no width limit.
                    const qreal ink = banner->lblCount()->sizeThatFits(QSizeF(1e6, count.height())).width();
                    const QString text = banner->lblCount()->text();
                    // Half a point of tolerance allows for rounding between the label's frame and
                    // its text size.
                    EXPECT_GE(count.width() + 0.5, ink) << text.toStdString() << " cut";
                    EXPECT_TRUE(pill.contains(count)) << text.toStdString() << " outside its pill";
                    for (kit::View* part : {static_cast<kit::View*>(banner->lblName()), static_cast<kit::View*>(banner->imgLvl()),
                                            static_cast<kit::View*>(banner->lblDetail()), static_cast<kit::View*>(banner->imgGift())})
                        EXPECT_FALSE(overlapsBy(count, on(part))) << text.toStdString() << " over a " << part->metaObject()->className();
                    // The pill and the count together must stay clear of the sign, since the count
                    // may stand at the pill's edge.
                    EXPECT_FALSE(overlapsBy(pill.united(count), sign))
                        << "the banner to " << pill.united(count).right() << " over the sign from " << sign.left();
                }
                // A long series on both: two figures.
                for (ZVGiftShowView* banner : shown) {
                    banner->setCount(98);
                    // Setting 98 and then showing adds one, so the label reads X99, as the
                    // assertion below confirms.
                    banner->show();
                }
                kit::Clock::shared().advance(500); // the counts' pulse over
                for (ZVGiftShowView* banner : shown)
                    ASSERT_EQ(banner->lblCount()->text(), QStringLiteral("X99"));
            }
        });
        EXPECT_TRUE(built);
        // Views deleted while the scene was torn down are flushed before the next size is built.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace GiftTestCases
