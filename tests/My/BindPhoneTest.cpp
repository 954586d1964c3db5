// Phone binding and unbinding against the devserver.
#include "My/WalletFixture.h"

#include "App/DataCenter.h"
#include "App/KXMainButton.h"
#include "App/MessageAlertView.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "My/MyStoryboard.h"
#include "My/PersonalInfo/BindPhone/BindPhoneViewController.h"

#include "kit/Clock.h"
#include "kit/NavigationController.h"
#include "kit/NotificationCenter.h"
#include "kit/TextField.h"

#include <QPointer>

namespace BindPhoneTestDetail {

using wallettest::WalletFixture;

class BindPhoneTest : public WalletFixture {
protected:
    BindPhoneViewController* openBinding()
    {
        auto* screen =
            qobject_cast<BindPhoneViewController*>(MyStoryboard::instantiate(QStringLiteral("BindPhoneViewController")));
        open(screen, true);
        return screen;
    }

    static UserInfo* record() { return DataCenter::sharedInstance()->loginModel()->userInfo(); }

    // A new user of the world without a phone.
    devserver::World::User& signInWithoutPhone(const QString& nickname)
    {
        devserver::World::User& user = signInNew(nickname);
        world()->setPhone(user, QString());
        record()->setMember_mobile(QString());
        record()->setBind_mobilephone(QStringLiteral("0"));
        return user;
    }

    // A user of the world with a phone bound, its record in the session; with a social login too when
    // socialKey is given (a way in besides the phone).
    devserver::World::User& signInWithPhone(const QString& nickname, const QString& phone,
                                            const QString& socialKey = QString())
    {
        devserver::World::User& user = signInNew(nickname);
        world()->setPhone(user, phone);
        if (!socialKey.isEmpty())
            world()->setSocialKey(user, socialKey);
        record()->setMember_mobile(phone);
        record()->setBind_mobilephone(QStringLiteral("1"));
        return user;
    }

    // The texts of the alert on screen once it is there; then a tap on its action (yes) or cancel button, once
    // it has been in full view.
    QStringList alertTexts()
    {
        EXPECT_TRUE(waitFor([&] { return toolsAlert() != nullptr; }));
        return toolsAlertTexts();
    }
    void answerAlert(bool yes)
    {
        ASSERT_TRUE(waitFor([&] { return toolsAlert() != nullptr; }));
        settle(1500);
        QPointer<MessageAlertView> alert(toolsAlert());
        tap(alert->viewWithStringTag(yes ? MessageAlertView::kDoTag : MessageAlertView::kCancelTag));
        settle(1000);
        // Gone (the answer's own reply may have brought the next one already).
        EXPECT_TRUE(!alert || !alert->superview());
    }
    // Asks a code for the number in the field and types it, then taps the confirm button.
    void enterCodeAndConfirm(BindPhoneViewController* screen, int codesBefore)
    {
        tap(screen->codeTimeBtn());
        ASSERT_TRUE(waitForCalls("sms_code", codesBefore + 1));
        screen->bingCodeTextField()->setText(world()->smsCode());
        tap(screen->nextBtn());
    }

    // Clears the number field and types the number, as a user does.
    static void type(BindPhoneViewController* screen, const QString& number)
    {
        screen->phoneNumTextField()->clearText();
        screen->phoneNumTextField()->insertText(number);
    }

    int notices = 0;
    void countNotices()
    {
        kit::NotificationCenter::defaultCenter().addObserver(http(), BindPhoneViewController::kBindPhoneSucceed,
                                                             [this](const kit::Notification&) { ++notices; });
    }
};

TEST_F(BindPhoneTest, RefusedInputSendsNothing)
{
    signInWithoutPhone(QStringLiteral("无手机"));
    BindPhoneViewController* screen = openBinding();
    EXPECT_EQ(screen->title(), "绑定手机");
    struct Case {
        QString phone, code;
        bool codeButton;
        QString banner;
    };
    const QList<Case> cases{
        {"", "", true, "请输入手机号码"},         {"   ", "", true, "请输入手机号码"},
        {"(null)", "", false, "请输入手机号码"},  {"14912345678", "", true, "请检查手机号码格式"},
        {"1381234567", "1", false, "请检查手机号码格式"}, {"13812345678", "  ", false, "请输入验证码"},
    };
    for (const Case& c : cases) {
        screen->phoneNumTextField()->setText(c.phone);
        screen->bingCodeTextField()->setText(c.code);
        if (c.codeButton)
            screen->clickCodeTimeBtn();
        else
            screen->clickNextBtn();
        EXPECT_EQ(bannerTitle(), c.banner) << c.phone.toStdString();
        EXPECT_FALSE(screen->isCountingDown());
    }
    settle(500);
    EXPECT_EQ(callCount("sms_code") + callCount("bind_mobilephone"), 0);
}

// An account with a social login keeps a way in without its phone: the user confirms, and the phone is unbound.
TEST_F(BindPhoneTest, UnbindThenBindANewNumber)
{
    devserver::World::User& user = signInWithPhone(QStringLiteral("换手机"), QStringLiteral("13811112222"),
                                                   QStringLiteral("2:wx-换手机"));
    countNotices();
    BindPhoneViewController* screen = openBinding();
    EXPECT_EQ(screen->title(), "解绑手机");
    EXPECT_TRUE(screen->hasChange);
    EXPECT_EQ(screen->phoneNumTextField()->text(), "13811112222");
    EXPECT_FALSE(screen->phoneNumTextField()->isEnabled());

    enterCodeAndConfirm(screen, 0);
    EXPECT_EQ(lastParams("sms_code").value("type").toString(), "change_mobilephone");
    EXPECT_FALSE(lastParams("sms_code").contains("user_token"));
    // Asked first: a cancel sends nothing.
    EXPECT_TRUE(alertTexts().contains("解绑后将不能再用手机号13811112222登录，确定解绑吗？"));
    answerAlert(false);
    EXPECT_EQ(toolsAlert(), nullptr);
    EXPECT_EQ(callCount("change_mobilephone"), 0);
    EXPECT_TRUE(screen->hasChange);
    tap(screen->nextBtn());
    answerAlert(true);
    ASSERT_TRUE(waitFor([&] { return !screen->hasChange; }));
    EXPECT_EQ(lastParams("change_mobilephone").value("type").toString(), "0");
    EXPECT_TRUE(user.phone.isEmpty());
    EXPECT_EQ(record()->member_mobile(), "");
    EXPECT_EQ(record()->bind_mobilephone(), "0");
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(bannerTitle(), "解绑成功,可以绑定新的手机号");
    EXPECT_EQ(screen->title(), "绑定手机");
    EXPECT_EQ(screen->promptLabel()->text(), "绑定手机不产生任何通信费用.");
    EXPECT_EQ(screen->nextBtn()->titleForState(kit::ControlStateNormal), "绑     定");
    // The countdown ended with the unbinding.
    EXPECT_FALSE(screen->isCountingDown());
    EXPECT_EQ(screen->codeTimeBtn()->titleForState(kit::ControlStateNormal), "获取");

    // The step binds the number in the field, with a code that went to it: a code for another number is
    // named, not sent.
    type(screen, QStringLiteral("13833334444"));
    screen->clickCodeTimeBtn();
    ASSERT_TRUE(waitForCalls("sms_code", 2));
    EXPECT_EQ(lastParams("sms_code").value("type").toString(), "bind_mobilephone");
    type(screen, QStringLiteral("13855556666"));
    screen->bingCodeTextField()->setText(world()->smsCode());
    screen->clickNextBtn();
    EXPECT_EQ(bannerTitle(), "验证码已发送至13833334444，请为当前号码重新获取");
    settle(500);
    EXPECT_EQ(callCount("bind_mobilephone"), 0);
    enterCodeAndConfirm(screen, 2);
    ASSERT_TRUE(waitForCalls("bind_mobilephone"));
    ASSERT_TRUE(waitFor([&] { return nav()->viewControllers().size() == 1; }));
    settle(500);
    EXPECT_EQ(lastParams("bind_mobilephone").value("mobilephone").toString(), "13855556666");
    EXPECT_EQ(user.phone, "13855556666");
    EXPECT_EQ(record()->member_mobile(), "13855556666");
    EXPECT_EQ(record()->bind_mobilephone(), "1");
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(bannerTitle(), "绑定成功");
}

TEST_F(BindPhoneTest, ABoundNumberOutsideThePatternCanStillBeUnbound)
{
    devserver::World::User& user =
        signInWithPhone(QStringLiteral("旧号码"), QStringLiteral("19911112222"), QStringLiteral("1:qq-旧号码"));
    BindPhoneViewController* screen = openBinding();
    screen->bingCodeTextField()->setText(world()->smsCode());
    screen->clickNextBtn();
    answerAlert(true);
    ASSERT_TRUE(waitFor([&] { return !screen->hasChange; }));
    EXPECT_TRUE(user.phone.isEmpty());
}

// A phone that is the account's only way in is never removed: the server refuses to unbind it with the reason,
// the phone still logs into the same account, and the screen offers to change the number instead, which binds
// the new one in its place. A burst of taps asks once.
TEST_F(BindPhoneTest, ThePhoneThatIsTheOnlyWayInIsChangedNotRemoved)
{
    devserver::World::User& user = signInWithPhone(QStringLiteral("只有手机"), QStringLiteral("13822223333"));
    const QString id = user.id;
    countNotices();
    BindPhoneViewController* screen = openBinding();
    EXPECT_TRUE(screen->hasChange);
    enterCodeAndConfirm(screen, 0);
    tapRepeatedly(screen->nextBtn(), 3, 150);
    answerAlert(true);
    ASSERT_TRUE(waitForCalls("change_mobilephone"));
    EXPECT_EQ(lastParams("change_mobilephone").value("type").toString(), "0");
    const QStringList refusal = alertTexts();
    EXPECT_TRUE(refusal.contains("不能解绑"));
    EXPECT_TRUE(refusal.contains("手机号是账号唯一的登录方式，不能解绑，可以更换为新的手机号"));
    EXPECT_TRUE(refusal.contains("更换手机号"));
    settle(500);
    EXPECT_EQ(callCount("change_mobilephone"), 1);
    EXPECT_EQ(user.phone, "13822223333");
    EXPECT_EQ(world()->userByPhone("13822223333"), world()->user(id));
    EXPECT_EQ(record()->bind_mobilephone(), "1");
    EXPECT_EQ(notices, 0);
    EXPECT_TRUE(screen->hasChange);

    answerAlert(true);
    EXPECT_TRUE(screen->isChanging);
    EXPECT_EQ(screen->title(), "更换手机");
    EXPECT_EQ(screen->nextBtn()->titleForState(kit::ControlStateNormal), "更     换");
    EXPECT_TRUE(screen->phoneNumTextField()->isEnabled());
    EXPECT_TRUE(screen->phoneNumTextField()->text().isEmpty());
    EXPECT_FALSE(screen->isCountingDown());
    screen->phoneNumTextField()->setText(QStringLiteral("13844445555"));
    enterCodeAndConfirm(screen, 1);
    EXPECT_EQ(lastParams("sms_code").value("type").toString(), "change_mobilephone");
    EXPECT_EQ(lastParams("sms_code").value("mobilephone").toString(), "13844445555");
    ASSERT_TRUE(waitForCalls("change_mobilephone", 2));
    ASSERT_TRUE(waitFor([&] { return nav()->viewControllers().size() == 1; }));
    settle(500);
    EXPECT_EQ(lastParams("change_mobilephone").value("type").toString(), "1");
    EXPECT_EQ(user.phone, "13844445555");
    EXPECT_EQ(world()->userByPhone("13844445555"), world()->user(id));
    EXPECT_EQ(record()->member_mobile(), "13844445555");
    EXPECT_EQ(record()->bind_mobilephone(), "1");
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(bannerTitle(), "更换成功");
}

// The change step acts on the number in the field. While the code of one number counts down, another
// number typed gets its own code at once, and 更换 sends the number in the field; a number bound to another
// account is refused about that number. The number bound already is named as such, not changed to.
TEST_F(BindPhoneTest, TheChangeStepActsOnTheNumberInTheField)
{
    devserver::World::User& user = signInWithPhone(QStringLiteral("换号码"), QStringLiteral("13866660000"));
    devserver::World::User& other = signInNew(QStringLiteral("别人"));
    world()->setPhone(other, QStringLiteral("13866661111"));
    signIn(user.phone);
    BindPhoneViewController* screen = openBinding();
    enterCodeAndConfirm(screen, 0);
    answerAlert(true);
    answerAlert(true);
    ASSERT_TRUE(screen->isChanging);
    const int codes = callCount("sms_code");

    // The bound number itself: neither a code nor a change.
    type(screen, user.phone);
    tap(screen->codeTimeBtn());
    EXPECT_EQ(bannerTitle(), "新手机号与当前绑定的手机号相同");
    screen->bingCodeTextField()->setText(world()->smsCode());
    tap(screen->nextBtn());
    EXPECT_EQ(bannerTitle(), "新手机号与当前绑定的手机号相同");
    settle(500);
    EXPECT_EQ(callCount("sms_code"), codes);
    EXPECT_EQ(callCount("change_mobilephone"), 1);

    // A code for the number bound to another account, then another number typed while it counts down.
    type(screen, other.phone);
    tap(screen->codeTimeBtn());
    ASSERT_TRUE(waitForCalls("sms_code", codes + 1));
    EXPECT_FALSE(screen->codeTimeBtn()->isEnabled());
    kit::Clock::shared().advance(1000);
    EXPECT_EQ(screen->codeTimeBtn()->titleForState(kit::ControlStateDisabled), "59后重新发送");
    tap(screen->nextBtn());
    ASSERT_TRUE(waitForCalls("change_mobilephone", 2));
    EXPECT_EQ(lastParams("change_mobilephone").value("mobilephone").toString(), other.phone);
    ASSERT_TRUE(waitFor([&] { return bannerTitle() == "该手机号已被绑定"; }));

    const QString fresh = QStringLiteral("13866662222");
    type(screen, fresh);
    EXPECT_TRUE(screen->codeTimeBtn()->isEnabled());
    EXPECT_EQ(screen->codeTimeBtn()->titleForState(kit::ControlStateNormal), "获取");
    // Back to the number whose code counts down: it waits for its countdown.
    type(screen, other.phone);
    EXPECT_FALSE(screen->codeTimeBtn()->isEnabled());
    type(screen, fresh);
    tap(screen->nextBtn());
    EXPECT_EQ(bannerTitle(), "验证码已发送至" + other.phone + "，请为当前号码重新获取");
    tap(screen->codeTimeBtn());
    ASSERT_TRUE(waitForCalls("sms_code", codes + 2));
    EXPECT_EQ(lastParams("sms_code").value("mobilephone").toString(), fresh);
    tap(screen->nextBtn());
    ASSERT_TRUE(waitForCalls("change_mobilephone", 3));
    ASSERT_TRUE(waitFor([&] { return nav()->viewControllers().size() == 1; }));
    settle(500);
    EXPECT_EQ(lastParams("change_mobilephone").value("mobilephone").toString(), fresh);
    EXPECT_EQ(user.phone, fresh);
    EXPECT_EQ(other.phone, "13866661111");
    EXPECT_EQ(record()->member_mobile(), fresh);
    EXPECT_EQ(bannerTitle(), "更换成功");
}

TEST_F(BindPhoneTest, RefusalsKeepTheStepAndShakeTheButton)
{
    signInWithoutPhone(QStringLiteral("输错码"));
    BindPhoneViewController* screen = openBinding();
    screen->phoneNumTextField()->setText(QStringLiteral("13877778888"));
    screen->clickCodeTimeBtn();
    ASSERT_TRUE(waitForCalls("sms_code"));
    screen->bingCodeTextField()->setText(QStringLiteral("000000"));
    screen->clickNextBtn();
    ASSERT_TRUE(waitFor([&] { return bannerTitle() == "验证码错误"; }));
    EXPECT_FALSE(screen->hasChange);
    EXPECT_EQ(record()->bind_mobilephone(), "0");
    EXPECT_TRUE(screen->nextBtn()->isEnabled());
    EXPECT_EQ(nav()->topViewController(), screen);

    // A session that ended (401) sends the screen nothing back: the spinner still ends.
    world()->endSession(me().id);
    screen->bingCodeTextField()->setText(world()->smsCode());
    screen->clickNextBtn();
    EXPECT_FALSE(screen->nextBtn()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return screen->nextBtn()->isEnabled(); }));
}

TEST_F(BindPhoneTest, TheCountdownRunsOnTheClockAndStopsWithItsScreen)
{
    signInWithoutPhone(QStringLiteral("倒计时"));
    BindPhoneViewController* screen = openBinding();
    screen->phoneNumTextField()->setText(QStringLiteral("13899990000"));
    screen->clickCodeTimeBtn();
    ASSERT_TRUE(waitForCalls("sms_code"));
    KXMainButton* button = screen->codeTimeBtn();
    EXPECT_FALSE(button->isEnabled());
    kit::Clock::shared().advance(1000);
    EXPECT_EQ(button->titleForState(kit::ControlStateDisabled), "59后重新发送");
    kit::Clock::shared().advance(58000);
    EXPECT_EQ(button->titleForState(kit::ControlStateDisabled), "1后重新发送");
    kit::Clock::shared().advance(1000);
    EXPECT_EQ(button->titleForState(kit::ControlStateNormal), "获取");
    EXPECT_TRUE(button->isEnabled());

    screen->clickCodeTimeBtn();
    EXPECT_TRUE(screen->isCountingDown());
    QPointer<BindPhoneViewController> guard(screen);
    nav()->popViewController(false);
    kit::Clock::shared().advance(1);
    ASSERT_TRUE(guard);
    EXPECT_FALSE(guard->isCountingDown());
}

} // namespace BindPhoneTestDetail
