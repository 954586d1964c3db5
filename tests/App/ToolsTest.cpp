/*
 * Unit tests for the helpers in Tools and HMTool: number, date, duration and zodiac text,
 * phone-number checks, random picks, the stored device id and the level and gift lookups against
 * DataCenter's models. The ToolsViews fixture gives each view test its own key window and root
 * controller on a manual clock, so banners, alerts and shakes move only when a test advances time.
 * Tests that touch shared state (DataCenter models, the default locales, the stored uuid) set it
 * up themselves and undo it before returning.
 */
#include "App/DataCenter.h"
#include "App/MessageAlertView.h"
#include "App/MessageBanner.h"
#include "Utils/HMTool.h"
#include "Utils/Tools.h"

#include "kit/Button.h"
#include "kit/Clock.h"
#include "kit/UserDefaults.h"
#include "kit/ViewController.h"
#include "kit/Window.h"

#include <QScopeGuard>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QLocale>
#include <QPointer>
#include <gtest/gtest.h>
#include <unicode/locid.h>

namespace ToolsTestCases {

TEST(Tools, FormattedCoinString)
{
    // Below 10000 an amount is printed as it is, and negatives are never scaled. Above that it is
    // divided by 10^4, 10^8 or 10^12, cut (not rounded) to three decimals, with trailing zeros
    // dropped: 123456 gives 12.3456, written "12.345万"; 99999999 gives 9999.9999, written
    // "9999.999万"; 150000000 gives 1.50000, written "1.5亿".
    const std::pair<qint64, const char*> cases[] = {
        {0, "0"},
        {9999, "9999"},
        {-5, "-5"},
        {-123456, "-123456"},
        {10000, "1万"},
        {10001, "1万"},
        {123456, "12.345万"},
        {99999999, "9999.999万"},
        {100000000, "1亿"},
        {150000000, "1.5亿"},
        {999999999999LL, "9999.999亿"},
        {1000000000000LL, "1万亿"},
        {1234567000000000LL, "1234.567万亿"},
    };
    for (auto [amount, expected] : cases)
        EXPECT_EQ(Tools::formattedCoinString(amount), QString::fromUtf8(expected)) << amount;
}

// Amounts and dates are written with a decimal point and Latin digits whatever locale the program runs in:
// under a decimal comma 8.652万 once read "8,652万" (a thousand times it to a Chinese reader), and under Arabic
// the dates came in Arabic-Indic digits.
TEST(Tools, FiguresAndDatesIgnoreTheSystemLocale)
{
    // Both the Qt and the ICU defaults are captured, since the loop below changes both and the
    // guard must put each back.
    const QLocale keptLocale;
    const icu::Locale keptIcuLocale = icu::Locale::getDefault();
    // The rest of the program runs in the locale it had, whatever fails here.
    const auto restore = qScopeGuard([&] {
        QLocale::setDefault(keptLocale);
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(keptIcuLocale, status);
    });
    const qint64 when = 1781258400; // 2026-06-12 10:00 UTC
    const QDateTime local = QDateTime::fromSecsSinceEpoch(when);
    // German writes a decimal comma, and the two others write non-Latin digits by default, so each
    // one would show up in the output if the formatters followed the default locale.
    for (const char* name : {"de_DE", "ar_EG", "fa_IR"}) {
        SCOPED_TRACE(name);
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(name), status);
        ASSERT_TRUE(U_SUCCESS(status));
        // 86520 / 10^4 = 8.652 and 853330000 / 10^8 = 8.5333, cut to 8.533; both need a point, not
        // a comma.
        EXPECT_EQ(Tools::formattedCoinString(86520), QString::fromUtf8("8.652万"));
        EXPECT_EQ(Tools::formattedCoinString(853330000), QString::fromUtf8("8.533亿"));
        // The expected text is Qt's own formatting of the same instant in local time, so the test
        // holds in any time zone.
        EXPECT_EQ(Tools::getDateStringWithDate(when, "MM/dd HH:mm"), local.toString("MM/dd HH:mm"));
        // A pattern of its own, so that the formatter is made under this locale.
        const QString pattern = QString::fromUtf8("yyyy年M月d日 H:mm:ss '%1'").arg(QString::fromLatin1(name));
        EXPECT_EQ(HMTool::getDateStringWithDate(when, pattern), local.toString(pattern));
    }
}

// The boundary cases below follow the rule in the next comment: for March the digit is 2, so the
// sign changes on the 21st, and 3-20 is still the previous sign.
TEST(Tools, Constellations)
{
    // Every sign's first day (19 + the month's digit of "102123444543") and the day before it, and the
    // date errors.
    const std::tuple<int, int, const char*> cases[] = {
        {1, 19, "魔羯座"}, {1, 20, "水瓶座"}, {2, 18, "水瓶座"}, {2, 19, "双鱼座"}, {3, 20, "双鱼座"},
        {3, 21, "白羊座"}, {4, 19, "白羊座"}, {4, 20, "金牛座"}, {5, 20, "金牛座"}, {5, 21, "双子座"},
        {6, 21, "双子座"}, {6, 22, "巨蟹座"}, {7, 22, "巨蟹座"}, {7, 23, "狮子座"}, {8, 22, "狮子座"},
        {8, 23, "处女座"}, {9, 22, "处女座"}, {9, 23, "天秤座"}, {10, 23, "天秤座"}, {10, 24, "天蝎座"},
        {11, 22, "天蝎座"}, {11, 23, "射手座"}, {12, 21, "射手座"}, {12, 22, "魔羯座"}, {12, 31, "魔羯座"},
        {2, 29, "双鱼座"}, {2, 30, "错误日期格式!!"}, {4, 31, "错误日期格式!!!"}, {11, 31, "错误日期格式!!!"},
        {0, 10, "错误日期格式!"}, {13, 1, "错误日期格式!"}, {5, 0, "错误日期格式!"}, {5, 32, "错误日期格式!"},
    };
    // The error text tells the cases apart by its count of exclamation marks: one for a month
    // outside 1..12 or a day outside 1..31, two for a February day past the 29th, and three for
    // the 31st of a 30-day month.
    for (auto [month, day, expected] : cases)
        EXPECT_EQ(Tools::constellationWithMonth(month, day), QString::fromUtf8(expected)) << month << "-" << day;
    EXPECT_EQ(Tools::constellationWithBirthday("1990-03-21"), QString::fromUtf8("白羊座"));
    EXPECT_EQ(Tools::constellationWithBirthday(QString::fromUtf8("未知")), QString::fromUtf8("错误日期格式!"));
}

TEST(Tools, DurationText)
{
    // Hours are not capped at two digits: 360000 s is 100 h, not a wrap to 00. 3725 s splits as 1
    // h, 2 min and 5 s.
    const std::pair<qint64, const char*> cases[] = {
        {0, "时长:00小时00分钟00秒"},
        {3725, "时长:01小时02分钟05秒"},
        {359999, "时长:99小时59分钟59秒"},
        {360000, "时长:100小时00分钟00秒"},
    };
    for (auto [seconds, expected] : cases)
        EXPECT_EQ(Tools::getTimeStrWithTimeInterval(seconds), QString::fromUtf8(expected)) << seconds;
}

TEST(Tools, AgeFromBirthday)
{
    // The dates are taken from today, so the expected ages hold on any day the test runs.
    const QDate today = QDate::currentDate();
    const QDate birthday = today.addYears(-20);
    EXPECT_EQ(Tools::ageFromBirthday(birthday.toString("yyyy-MM-dd")), 20);
    if (!(birthday.month() == 2 && birthday.day() == 29)) {
        // The day after the twentieth birthday has not yet come round this year, so that age is
        // one less.
        EXPECT_EQ(Tools::ageFromBirthday(birthday.addDays(1).toString("yyyy-MM-dd")), 19);
    }
    EXPECT_TRUE(Tools::isCurrentDay(QDateTime::currentDateTime()));
    EXPECT_FALSE(Tools::isCurrentDay(QDateTime::currentDateTime().addDays(-1)));
    EXPECT_FALSE(Tools::isCurrentDay(std::nullopt));
    // A birthday given as a numeric string of epoch seconds must format the same as the integer.
    EXPECT_EQ(Tools::getDateStringWithDate(QString("1700000000"), "yyyy-MM-dd HH:mm"),
              Tools::getDateStringWithDate(qint64(1700000000), "yyyy-MM-dd HH:mm"));
    // Each of these gives no age, not zero: text, an empty string, the wrong separator, and a
    // month and day out of range.
    for (const QString& notADate : {QString::fromUtf8("未知"), QString(), QString("1990/01/02"), QString("1990-13-40")})
        EXPECT_FALSE(Tools::ageFromBirthday(notADate).has_value()) << notADate.toStdString();
}

TEST(Tools, MobileNumbers)
{
    // Only 11 plain digits pass. Among the prefixes, 128, 171 and 154 are refused while 147 and
    // 170 pass. Spaces, dashes, a country code or a letter fail.
    const std::pair<const char*, bool> cases[] = {
        {"13812345678", true},  {"17612345678", true},  {"14712345678", true}, {"15912345678", true},
        {"18012345678", true},  {"17012345678", true},  {"12812345678", false}, {"17112345678", false},
        {"15412345678", false}, {"1381234567", false},  {"138123456789", false}, {"138-1234567", false},
        {"138 12345678", false}, {"+8613812345678", false}, {"", false}, {"1381234567a", false},
    };
    for (auto [text, valid] : cases)
        EXPECT_EQ(Tools::isValidateMobile(text), valid) << text;
}

TEST(Tools, GameAreaHeight)
{
    // 360 maps to the same 175 as 320, so the height is not proportional to the width.
    const std::pair<double, double> cases[] = {{320, 175}, {375, 200}, {414, 215}, {360, 175}};
    for (auto [width, height] : cases)
        EXPECT_EQ(Tools::getGameAreaHeight(width), height) << width;
}

TEST(Tools, NewLineWordsKeepsSurrogatePairs)
{
    EXPECT_EQ(Tools::newLineWords(""), "");
    EXPECT_EQ(Tools::newLineWords(QString::fromUtf8("主播")), QString::fromUtf8("主\n播"));
    // "a😀b" is four UTF-16 units, but the emoji's surrogate pair stays together, giving three
    // lines.
    EXPECT_EQ(Tools::newLineWords(QString::fromUtf8("a😀b")), QString::fromUtf8("a\n😀\nb"));
}

TEST(Tools, RandomHelpers)
{
    // An empty list yields an invalid QVariant rather than failing.
    EXPECT_FALSE(Tools::random({}).isValid());
    const QVariantList items{1, 2, 3, 4, 5};
    EXPECT_TRUE(items.contains(Tools::random(items)));
    QVariantList shuffled = Tools::shuffleArray(items);
    // Sorting the shuffle back must restore the list, which shows that it is a permutation with no
    // element lost or repeated.
    std::sort(shuffled.begin(), shuffled.end(), [](const QVariant& a, const QVariant& b) { return a.toInt() < b.toInt(); });
    EXPECT_EQ(shuffled, items);
    for (int i = 0; i < 100; ++i) {
        // Both ends of the range are allowed, checked over 100 draws.
        const float r = Tools::randomFloatFromMin(2, 3);
        EXPECT_GE(r, 2.0f);
        EXPECT_LE(r, 3.0f);
    }
}

TEST(Tools, DeviceIdIsStoredOnce)
{
    // The stored key is removed first, so the next call must make and store a new id.
    kit::UserDefaults::standard().removeObject("zuvin_uuid_saving_string");
    const QString first = Tools::getUUID();
    // 36 characters is the hyphenated text form of a UUID.
    EXPECT_EQ(first.size(), 36);
    EXPECT_EQ(first, first.toUpper());
    EXPECT_EQ(Tools::getUUID(), first);
    // A second UserDefaults opened on the same file must see the id, so it was written to disk and
    // not only kept in memory.
    kit::UserDefaults reread(kit::UserDefaults::standard().filePath());
    EXPECT_EQ(reread.stringForKey("zuvin_uuid_saving_string"), first);
    // getNewUUID does not reuse the stored id, so two calls differ.
    EXPECT_NE(Tools::getNewUUID(), Tools::getNewUUID());
}

TEST(Tools, LevelAndGiftPictures)
{
    DataCenter* center = DataCenter::sharedInstance();
    center->clearConfig();
    // With no configuration loaded, a level name falls back to "**".
    EXPECT_EQ(Tools::showLeveName("3"), "**");  // no configuration
    center->setConfigModel(kit::ModelMapping::create<ConfigModel>(QJsonDocument::fromJson(R"({
        "level_list": [{"level": "03", "name": "Three", "icon": "lv/3.png"}, {"level": "3", "name": "Other"}],
        "gift_list": [{"gift_id": 7, "gift_icon": "gift/7.png"}, {"gift_id": "8", "gift_icon": "gift/8.png"}]})").object()));
    center->setLoginModel(kit::ModelMapping::create<LoginModel>(QJsonDocument::fromJson(R"({"res_url": "http://res/"})").object()));

    // "03" matches the lookup for "3" and comes first in the list, so its icon is joined to the
    // login model's res_url.
    EXPECT_EQ(Tools::showLevelImageWithName("3"), "http://res/lv/3.png");  // levels compare as integers
    // An unknown level returns its input, and a full URL passes through unchanged.
    EXPECT_EQ(Tools::showLevelImageWithName("9"), "9");
    EXPECT_EQ(Tools::showLevelImageWithName("http://cdn/lv3.png"), "http://cdn/lv3.png");
    EXPECT_EQ(Tools::showLeveName("3"), "Three");
    EXPECT_EQ(Tools::showLeveName("4"), "**");
    // Gift ids match whether the configuration holds them as numbers (7) or as strings ("8"); a
    // missing gift gives a null string or a null pointer.
    EXPECT_EQ(Tools::chooseGiftImg("8"), "http://res/gift/8.png");
    EXPECT_TRUE(Tools::chooseGiftImg("9").isNull());
    ASSERT_NE(Tools::giftWithID(7), nullptr);
    EXPECT_EQ(Tools::giftWithID(7)->gift_icon, "gift/7.png");
    EXPECT_EQ(Tools::giftWithID(9), nullptr);

    // The shared models are cleared so that later tests start without this configuration.
    center->setConfigModel(nullptr);
    center->setLoginModel(nullptr);
}

class ToolsViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        // On a manual clock, animations and timers move only through advance() or runUntilIdle(),
        // so every timing below is exact.
        kit::Clock::shared().setManual(true);
        m_window = std::make_unique<kit::Window>();
        m_window->makeKey();
        m_root = new kit::ViewController;
        m_window->setRootViewController(m_root);
    }
    void TearDown() override
    {
        // Pending animations are finished before the window is destroyed, and deferred deletes are
        // flushed so that no view outlives the test.
        kit::Clock::shared().runUntilIdle();
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::unique_ptr<kit::Window> m_window;
    kit::ViewController* m_root = nullptr;
};

TEST_F(ToolsViews, BannerShowsOnThePresentedScreenAndLeaves)
{
    auto* presented = new kit::ViewController;
    m_root->presentViewController(presented, false);
    kit::Clock::shared().runUntilIdle();

    Tools::showMessageWithTitle("Title", "Sub", Tools::Error);
    MessageBanner* banner = MessageBanner::current();
    ASSERT_NE(banner, nullptr);
    // With a controller presented, the banner goes on the presented controller's view, not on the
    // root's.
    EXPECT_EQ(banner->superview(), presented->view());
    EXPECT_EQ(banner->title(), "Title");
    EXPECT_EQ(banner->subTitle(), "Sub");
    EXPECT_EQ(banner->type(), 2);
    EXPECT_EQ(banner->backgroundColor(), MessageBanner::colorForType(2));

    // Slide-in plus the display time plus 50 ms is enough for the banner to have started leaving;
    // runUntilIdle then ends the slide-out.
    kit::Clock::shared().advance(qint64((MessageBanner::kSlideSeconds + banner->displaySeconds()) * 1000) + 50);
    kit::Clock::shared().runUntilIdle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(MessageBanner::current(), nullptr);
    EXPECT_EQ(presented->view()->viewWithStringTag(MessageBanner::kTag), nullptr);
}

TEST_F(ToolsViews, BannerDurationAndTapToDismiss)
{
    Tools::showMessageWithTitle("T", "", Tools::Message, 4.0);
    MessageBanner* banner = MessageBanner::current();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->superview(), m_root->view());
    EXPECT_DOUBLE_EQ(banner->displaySeconds(), 4.0);
    kit::Clock::shared().advance(1000);
    // The point lies in the top band of the window where the banner shows, and a tap there
    // dismisses it early.
    m_window->tap(QPointF(100, 30));
    kit::Clock::shared().advance(1000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_root->view()->viewWithStringTag(MessageBanner::kTag), nullptr);

    // With no duration a taller banner stays longer.
    Tools::showMessageWithTitle("T", "", Tools::Message);
    const double shortTime = MessageBanner::current()->displaySeconds();
    // A 400-character subtitle makes the banner taller, and with no duration given it stays longer
    // than the short one.
    Tools::showMessageWithTitle("T", QString(400, u'x'), Tools::Message);
    EXPECT_GT(MessageBanner::current()->displaySeconds(), shortTime);
}

// A banner is taken away before its time only by its own title: another one shown meanwhile stays.
TEST_F(ToolsViews, BannerHiddenByItsTitleOnly)
{
    Tools::showMessageWithTitle("Reconnecting", "", Tools::Message, 3.0);
    Tools::hideMessageWithTitle("Something else");
    ASSERT_NE(MessageBanner::current(), nullptr);
    Tools::hideMessageWithTitle("Reconnecting");
    // The current banner is forgotten at once, but its view stays until the slide-out is over,
    // hence the advance below.
    EXPECT_EQ(MessageBanner::current(), nullptr);
    kit::Clock::shared().advance(qint64(MessageBanner::kSlideSeconds * 1000) + 50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_root->view()->viewWithStringTag(MessageBanner::kTag), nullptr);

    Tools::showMessageWithTitle("Reconnecting", "", Tools::Message, 3.0);
    Tools::showMessageWithTitle("Other", "", Tools::Message, 3.0);
    // "Other" is now the current banner, so hiding by the older title leaves it in place.
    Tools::hideMessageWithTitle("Reconnecting");
    ASSERT_NE(MessageBanner::current(), nullptr);
    EXPECT_EQ(MessageBanner::current()->title(), "Other");
}

TEST_F(ToolsViews, AlertButtonsRunTheirClosures)
{
    int cancelled = 0, done = 0;
    Tools::showAlert("温馨提示", "Message", "取消", [&] { ++cancelled; }, "确定", [&] { ++done; });
    kit::Clock::shared().runUntilIdle();
    auto* alert = static_cast<MessageAlertView*>(m_window->viewWithStringTag(MessageAlertView::kTag));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->box()->cornerRadius(), 6);
    kit::View* doButton = alert->viewWithStringTag(MessageAlertView::kDoTag);
    ASSERT_NE(doButton, nullptr);
    ASSERT_NE(alert->viewWithStringTag(MessageAlertView::kCancelTag), nullptr);
    // The alert ignores taps until it has been in view for kPromptReadingMs, so the clock is moved
    // past that first.
    kit::Clock::shared().advance(kit::View::kPromptReadingMs);
    // convertRect to nullptr gives window coordinates, which is what the window's tap takes.
    m_window->tap(doButton->convertRect(doButton->bounds(), nullptr).center());
    kit::Clock::shared().runUntilIdle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(m_window->viewWithStringTag(MessageAlertView::kTag), nullptr);

    // Only an action button.
    Tools::showAlert("", "M", "", nullptr, "OK", nullptr);
    kit::Clock::shared().runUntilIdle();
    alert = static_cast<MessageAlertView*>(m_window->viewWithStringTag(MessageAlertView::kTag));
    ASSERT_NE(alert, nullptr);
    // An empty cancel title leaves out the cancel button entirely.
    EXPECT_EQ(alert->viewWithStringTag(MessageAlertView::kCancelTag), nullptr);
    alert->tapButton(false);  // no closure given: just closes
    kit::Clock::shared().runUntilIdle();
}

// The two-button alert over a screen whose button, as large as the screen, counts the taps that reach it.
// Taps every 40 ms on its "确定" from its showing on: none is heard until it has come in and been in full view
// for a moment; the first after that runs its closure and closes it; the repeats land on the closing alert,
// never on its button again nor on the screen. Once it is gone, a tap reaches the screen.
TEST_F(ToolsViews, AnAlertTakesATapOnlyInFullViewAndHoldsTheRepeatsWhileItCloses)
{
    int beneath = 0, done = 0;
    auto* screenButton = new kit::Button(m_root->view()->bounds(), m_root->view());
    screenButton->addTarget(kit::ControlEventTouchUpInside, [&](kit::Button*) { ++beneath; });
    Tools::showAlert("温馨提示", "Message", "取消", nullptr, "确定", [&] { ++done; });
    auto* alert = static_cast<MessageAlertView*>(m_window->viewWithStringTag(MessageAlertView::kTag));
    ASSERT_NE(alert, nullptr);
    QPointer<MessageAlertView> shown(alert);
    m_window->layoutIfNeeded();
    kit::View* doButton = alert->viewWithStringTag(MessageAlertView::kDoTag);
    const QPointF point = doButton->convertRect(doButton->bounds(), nullptr).center();
    // Slide-in time plus reading time is the span in which every tap must be ignored; the loop
    // taps at each 40 ms step across it.
    const qint64 heldMs = qint64(MessageAlertView::kSlideSeconds * 1000) + kit::View::kPromptReadingMs;
    constexpr qint64 kGapMs = 40;
    for (qint64 t = 0; t < heldMs; t += kGapMs) {
        m_window->tap(point);
        kit::Clock::shared().advance(kGapMs);
    }
    EXPECT_EQ(done, 0);
    EXPECT_EQ(beneath, 0);
    // The QPointer becomes null once the alert is deleted, which happens only when deferred
    // deletes are flushed inside the loop.
    while (shown) {
        m_window->tap(point);
        kit::Clock::shared().advance(kGapMs);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(done, 1);
    EXPECT_EQ(beneath, 0);
    m_window->tap(point);
    // With the alert gone, the same point reaches the screen's button beneath.
    EXPECT_EQ(beneath, 1);
}

// The two-button alert comes in where it rests: from its first frame on, every frame draws the box within
// the short drop above its place (never at the top edge, over the navigation bar), and it ends in place.
TEST_F(ToolsViews, AnAlertComesInWhereItRests)
{
    Tools::showAlert("解绑手机", "解绑后将不能再用手机号13800000000登录，确定解绑吗？", "取消", nullptr, "解绑", nullptr);
    auto* alert = static_cast<MessageAlertView*>(m_window->viewWithStringTag(MessageAlertView::kTag));
    ASSERT_NE(alert, nullptr);
    kit::View* box = alert->box();
    const QRectF rest = box->frame();
    // The resting box must lie lower than one drop distance, or the starting point of its slide
    // would be at or above the window's top.
    ASSERT_GT(rest.top(), MessageAlertView::kDropDistance);
    constexpr qint64 kFrameMs = 16;
    for (qint64 t = 0; t <= qint64(MessageAlertView::kSlideSeconds * 1000); t += kFrameMs) {
        SCOPED_TRACE(t);
        const QRectF drawn = box->presentationFrame();
        // The half-point margin absorbs rounding of the animated frame.
        EXPECT_GE(drawn.top(), rest.top() - MessageAlertView::kDropDistance - 0.5);
        EXPECT_LE(drawn.top(), rest.top() + 0.5);
        kit::Clock::shared().advance(kFrameMs);
    }
    // One extra frame past the slide time ensures the animation has ended before the final frame
    // and alpha are checked.
    kit::Clock::shared().advance(kFrameMs);
    EXPECT_EQ(box->presentationFrame(), rest);
    EXPECT_DOUBLE_EQ(box->presentationAlpha(), 1);
}

TEST_F(ToolsViews, ShakeEndsWhereItStarted)
{
    auto* view = new kit::View(QRectF(10, 10, 50, 50), m_root->view());
    Tools::shakeView(view);
    EXPECT_TRUE(view->animationKeys().contains("shake"));
    kit::Clock::shared().runUntilIdle();
    EXPECT_TRUE(view->animationKeys().isEmpty());
    EXPECT_EQ(view->frame(), QRectF(10, 10, 50, 50));
    // The center is taken in the view's own bounds, (25, 25) for a 50 by 50 view, not in its
    // superview's (35, 35).
    EXPECT_EQ(Tools::centerOfView(view), QPointF(25, 25));
    // The center of a rect at (10, 20) of size 30 by 40 is (10 + 15, 20 + 20).
    EXPECT_EQ(Tools::pointFromRect(QRectF(10, 20, 30, 40)), QPointF(25, 40));
    // The search walks up from the view to the first responder of the asked type: the root
    // controller, then the window.
    EXPECT_EQ(Tools::findResponder<kit::ViewController>(view), m_root);
    EXPECT_EQ(Tools::findResponder<kit::Window>(view), m_window.get());
}

} // namespace ToolsTestCases
