// Phone binding and unbinding against the devserver.
#include "My/WalletFixture.h"

#include "App/DataCenter.h"
#include "App/KXMainButton.h"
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

TEST_F(BindPhoneTest, UnbindThenBindANewNumber)
{
    devserver::World::User& user = signInNew(QStringLiteral("换手机"));
    world()->setPhone(user, QStringLiteral("13811112222"));
    record()->setMember_mobile(user.phone);
    record()->setBind_mobilephone(QStringLiteral("1"));
    countNotices();
    BindPhoneViewController* screen = openBinding();
    EXPECT_EQ(screen->title(), "解绑手机");
    EXPECT_TRUE(screen->hasChange);
    EXPECT_EQ(screen->phoneNumTextField()->text(), "13811112222");
    EXPECT_FALSE(screen->phoneNumTextField()->isEnabled());

    screen->clickCodeTimeBtn();
    ASSERT_TRUE(waitForCalls("sms_code"));
    EXPECT_EQ(lastParams("sms_code").value("type").toString(), "change_mobilephone");
    EXPECT_FALSE(lastParams("sms_code").contains("user_token"));
    screen->bingCodeTextField()->setText(world()->smsCode());
    screen->clickNextBtn();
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

    // The code goes to one number; a changed field afterwards does not change the number bound.
    screen->phoneNumTextField()->setText(QStringLiteral("13833334444"));
    screen->clickCodeTimeBtn();
    ASSERT_TRUE(waitForCalls("sms_code", 2));
    EXPECT_EQ(lastParams("sms_code").value("type").toString(), "bind_mobilephone");
    screen->phoneNumTextField()->setText(QStringLiteral("13855556666"));
    screen->bingCodeTextField()->setText(world()->smsCode());
    screen->clickNextBtn();
    ASSERT_TRUE(waitForCalls("bind_mobilephone"));
    ASSERT_TRUE(waitFor([&] { return nav()->viewControllers().size() == 1; }));
    settle(500);
    EXPECT_EQ(user.phone, "13833334444");
    EXPECT_EQ(record()->member_mobile(), "13833334444");
    EXPECT_EQ(record()->bind_mobilephone(), "1");
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(bannerTitle(), "绑定成功");
}

TEST_F(BindPhoneTest, ABoundNumberOutsideThePatternCanStillBeUnbound)
{
    devserver::World::User& user = signInNew(QStringLiteral("旧号码"));
    world()->setPhone(user, QStringLiteral("19911112222"));
    record()->setMember_mobile(user.phone);
    record()->setBind_mobilephone(QStringLiteral("1"));
    BindPhoneViewController* screen = openBinding();
    screen->bingCodeTextField()->setText(world()->smsCode());
    screen->clickNextBtn();
    ASSERT_TRUE(waitFor([&] { return !screen->hasChange; }));
    EXPECT_TRUE(user.phone.isEmpty());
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
