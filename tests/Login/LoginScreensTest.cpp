#include "common/DevServerOptions.h"
#include "App/AppDelegate.h"
#include "App/DataCenter.h"
#include "App/KXMainButton.h"
#include "App/MessageBanner.h"
#include "App/SceneMap.h"
#include "App/TokenAutoLogin.h"
#include "Http/KXBaseRequest.h"
#include "Http/KXCache.h"
#include "Http/LoginSceneModel.h"
#include "Login/LoginStoryboard.h"
#include "Login/LoginViewController.h"
#include "Login/RegViewController.h"
#include "Login/ZVLoginButton.h"
#include "My/GeneralWebViewController.h"
#include "Service/ServiceClient.h"
#include "Service/ServiceClientManager.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "devserver/http/HttpServer.h"
#include "devserver/http/World.h"
#include "sdk/SocialLogin.h"

#include "kit/AlertView.h"
#include "kit/Clock.h"
#include "kit/Hud.h"
#include "kit/Keyboard.h"
#include "kit/Label.h"
#include "kit/NavigationBar.h"
#include "kit/NavigationController.h"
#include "kit/Settings.h"
#include "kit/TextField.h"
#include "kit/UserDefaults.h"
#include "kit/Window.h"
#include "common/StandIn.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace LoginScreensTestCases {

namespace LoginScreensTestDetail {

// An eleven-digit number whose prefix the phone rule accepts, as the first rows of
// PhoneButtonsFollowTheInput show.
const QString kPhone = QStringLiteral("13900000000");
// Scene name of the root a finished login reaches; waitForRoot compares it with
// SceneMap::sceneName of the window's root.
const QString kTabBar = QStringLiteral("GameListTabBarController");

class LoginScreensTest : public ::testing::Test {
protected:
    // Runs once for the suite, ahead of every SetUp, so each test's storyboard scenes find their
    // layouts.
    static void SetUpTestSuite() { LoginStoryboard::registerLayouts(); }

    void SetUp() override
    {
        // From here on countdowns, animations and timers move only when a test calls advance.
        kit::Clock::shared().setManual(true);
        // The server must be up before its port is read for the host string below.
        ASSERT_TRUE(m_server.start(testsupport::devServerOptions()));
        const QString host = QStringLiteral("127.0.0.1:%1").arg(m_server.http()->port());
        kit::Settings& settings = kit::Settings::shared();
        // Both host settings point at the server, so whichever one switchServer selects resolves
        // to it.
        settings.setOverride(QStringLiteral("http.productionHost"), host);
        settings.setOverride(QStringLiteral("http.testHost"), host);
        KXBaseRequest::switchServer(true);
        m_socialLogin.emplace();
        DataCenter::sharedInstance()->clearLogin();
        // Storing the first-launch key keeps the guide away;
        // FreshInstallThenPhoneLoginThenAutomaticLogin removes it to see the guide.
        kit::UserDefaults::standard().setObject(QStringLiteral("1"), AppDelegate::kFirstLaunchKey);
    }

    void TearDown() override
    {
        // The scene tree is detached while the window still exists, before the window itself is
        // destroyed.
        if (m_window)
            m_window->setRootViewController(nullptr);
        m_window.reset();
        m_delegate.reset();
        // Lets pending animations and timers run out before the service clients and the login are
        // cleared.
        settle();
        ServiceClientManager::purgeInstance();
        DataCenter::sharedInstance()->clearLogin();
        kit::Settings::shared().clearOverrides();
        m_server.stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_socialLogin.reset();
    }

    // Lets animations, HUD fades and banners run out.
    static void settle() { kit::Clock::shared().advance(6000); }

    // The login navigation as the window's root, after its first turn of the run loop.
    LoginViewController* openLogin(QSizeF screen = kit::Window::kScreen375x667)
    {
        // The window is reused when one exists; SmallScreensMoveWithTheKeyboard resets it to get a
        // new screen size.
        if (!m_window)
            m_window = std::make_unique<kit::Window>(screen);
        m_window->makeKey();
        m_window->setRootViewController(SceneMap::loginScene());
        kit::Clock::shared().advance(1);
        auto* nav = qobject_cast<kit::NavigationController*>(m_window->rootViewController());
        // Yields nullptr when the root is not a navigation controller or its top is not a
        // LoginViewController.
        return nav ? qobject_cast<LoginViewController*>(nav->topViewController()) : nullptr;
    }

    RegViewController* openPhoneLogin(QSizeF screen = kit::Window::kScreen375x667)
    {
        // Returns nullptr when the login screen did not come up, so callers can ASSERT on it.
        LoginViewController* social = openLogin(screen);
        if (!social)
            return nullptr;
        tap(social->phoneBtn());
        // The push animation must finish before the top controller is the phone screen.
        settle();
        return qobject_cast<RegViewController*>(social->navigationController()->topViewController());
    }

    void tap(kit::View* view)
    {
        // Pending layouts run first, so the view's frame, and so its converted centre, are current
        // before the tap.
        kit::View::layoutPendingViews();
        m_window->tap(view->convertPoint(view->boundsCenter(), m_window.get()));
    }

    QString rootName() const
    {
        // Prefers the test's own window, else the delegate's; an empty name when neither exists.
        kit::Window* window = m_window ? m_window.get() : (m_delegate ? m_delegate->window() : nullptr);
        return window ? SceneMap::sceneName(window->rootViewController()) : QString();
    }

    bool waitForRoot(const QString& name)
    {
        return testsupport::waitUntil([&] {
            // Each poll moves the manual clock 16 ms, so animations and timers progress while the
            // condition is awaited.
            kit::Clock::shared().advance(16);
            return rootName() == name;
        });
    }

    // The parameters of the last call of an API method.
    QJsonObject lastCall(const QString& method) const
    {
        const auto& calls = m_server.http()->calls();
        // Walks the recorded calls newest first so the last one wins; an empty object when the
        // method was never called.
        for (auto it = calls.crbegin(); it != calls.crend(); ++it)
            if (it->method == method)
                return it->params;
        return {};
    }
    int callCount(const QString& method) const
    {
        int n = 0;
        // The comparison adds 1 for each matching call.
        for (const auto& call : m_server.http()->calls())
            n += call.method == method;
        return n;
    }

    // An empty title when no banner is showing.
    static QString bannerTitle() { return MessageBanner::current() ? MessageBanner::current()->title() : QString(); }

    devserver::DevServer m_server;
    // A social login that has authorised nothing yet, while the test runs.
    std::optional<testsupport::StandIn<sdk::SocialLogin>> m_socialLogin;
    std::unique_ptr<kit::Window> m_window;
    std::unique_ptr<AppDelegate> m_delegate;
};

// ---- phone login --------------------------------------------------------------------------------------

TEST_F(LoginScreensTest, PhoneButtonsFollowTheInput)
{
    RegViewController* reg = openPhoneLogin();
    ASSERT_NE(reg, nullptr);
    EXPECT_FALSE(reg->btnCode()->isEnabled());
    EXPECT_FALSE(reg->btnLogin()->isEnabled());
    // Before any input both buttons are disabled and the code button's disabled title is the
    // get-code text.
    EXPECT_EQ(reg->btnCode()->titleForState(kit::ControlStateDisabled), RegViewController::kGetCodeTitle);

    struct Case {
        const char* phone;
        const char* code;
        bool codeEnabled;
        bool loginEnabled;
    };
    // With a valid phone, codes of 4 to 6 characters enable login while 3 and 7 do not; ten digits
    // and the prefixes 129 and 146 disable both buttons, 147 does not.
    const Case cases[] = {
        {"13900000000", "", true, false},
        {"13900000000", "123", true, false},
        {"13900000000", "1234", true, true},
        {"13900000000", "123456", true, true},
        {"13900000000", "1234567", true, false},
        {"1390000000", "123456", false, false},   // ten digits
        {"12900000000", "123456", false, false},  // no such prefix
        {"14600000000", "123456", false, false},
        {"14700000000", "1234", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.phone) + " / " + c.code);
        // Both fields are emptied first so each case starts from no input.
        reg->txtFieldPhone()->setText(QString());
        reg->txtFieldCode()->setText(QString());
        // The code is typed before the phone, so the phone input alone must bring both buttons to
        // their final states.
        reg->txtFieldCode()->insertText(QString::fromLatin1(c.code));
        reg->txtFieldPhone()->insertText(QString::fromLatin1(c.phone));
        EXPECT_EQ(reg->btnCode()->isEnabled(), c.codeEnabled);
        EXPECT_EQ(reg->btnLogin()->isEnabled(), c.loginEnabled);
        // Without a request no countdown runs and the title never changes.
        EXPECT_EQ(reg->btnCode()->titleForState(kit::ControlStateNormal), RegViewController::kGetCodeTitle);
    }
}

TEST_F(LoginScreensTest, CodeRequestCountsDownAndReenables)
{
    RegViewController* reg = openPhoneLogin();
    ASSERT_NE(reg, nullptr);
    reg->txtFieldPhone()->insertText(kPhone);
    tap(reg->btnCode());
    // While the request is out the button takes no touches.
    EXPECT_FALSE(reg->btnCode()->isUserInteractionEnabled());  // waiting for the reply
    ASSERT_TRUE(testsupport::waitUntil([&] { return reg->isCountingDown(); }));

    EXPECT_EQ(lastCall("sms_code").value("type").toString(), "login");
    EXPECT_EQ(lastCall("sms_code").value("mobilephone").toString(), kPhone);
    // The countdown phase: the button is touchable again but disabled, its title starts at 60 s,
    // and the phone field is locked and grey.
    EXPECT_TRUE(reg->btnCode()->isUserInteractionEnabled());
    EXPECT_FALSE(reg->btnCode()->isEnabled());
    EXPECT_EQ(reg->btnCode()->currentTitle(), "60 s");
    EXPECT_FALSE(reg->txtFieldPhone()->isEnabled());
    EXPECT_EQ(reg->txtFieldPhone()->textColor(), QColor(Qt::lightGray));

    kit::Clock::shared().advance(1000);
    EXPECT_EQ(reg->btnCode()->currentTitle(), "59 s");
    // Typing the code does not touch the countdown title.
    reg->txtFieldCode()->insertText(QStringLiteral("1234"));
    EXPECT_EQ(reg->btnCode()->currentTitle(), "59 s");
    EXPECT_TRUE(reg->btnLogin()->isEnabled());

    // After 1 + 58 = 59 seconds the title reads 1 s and everything is still locked.
    kit::Clock::shared().advance(58 * 1000);
    EXPECT_EQ(reg->btnCode()->currentTitle(), "1 s");
    EXPECT_FALSE(reg->btnCode()->isEnabled());
    EXPECT_FALSE(reg->txtFieldPhone()->isEnabled());

    // At 60 seconds the countdown ends: button, title, field and its colour are back.
    kit::Clock::shared().advance(1000);
    EXPECT_TRUE(reg->btnCode()->isEnabled());
    EXPECT_EQ(reg->btnCode()->currentTitle(), RegViewController::kGetCodeTitle);
    EXPECT_TRUE(reg->txtFieldPhone()->isEnabled());
    EXPECT_EQ(reg->txtFieldPhone()->textColor(), QColor(Qt::black));
    EXPECT_FALSE(reg->isCountingDown());
}

TEST_F(LoginScreensTest, FailedCodeRequestShowsBannerAndLeavesNoCountdown)
{
    // A refusal shows the server's message; a transport failure a Chinese text for its kind, never the
    // network client's English one.
    using Script = devserver::HttpServer::Script;
    // One reply the server sends with an error, one connection it drops; each case sets the
    // subtitle the banner must carry.
    const struct {
        const char* name;
        Script script;
        QString subTitle;
    } cases[] = {
        {"refused", [] { Script s; s.code = 500; s.message = QStringLiteral("短信通道繁忙"); return s; }(),
         QStringLiteral("短信通道繁忙")},
        {"connection dropped", [] { Script s; s.drop = true; return s; }(), VQHttpError::kNoConnectionMessage},
    };
    for (const auto& c : cases) {
        // The script shapes the server's answer to the sms_code request that follows.
        m_server.http()->script(QStringLiteral("sms_code"), c.script);
        RegViewController* reg = openPhoneLogin();
        ASSERT_NE(reg, nullptr) << c.name;
        reg->txtFieldPhone()->insertText(kPhone);
        tap(reg->btnCode());
        // The button taking touches again marks that the reply has arrived.
        ASSERT_TRUE(testsupport::waitUntil([&] { return reg->btnCode()->isUserInteractionEnabled(); })) << c.name;
        // One tick lets the banner appear.
        kit::Clock::shared().advance(1);

        EXPECT_EQ(bannerTitle(), RegViewController::kCodeFailedTitle) << c.name;
        EXPECT_EQ(MessageBanner::current()->subTitle(), c.subTitle) << c.name;
        // A position animation runs on the button after the failure.
        EXPECT_TRUE(reg->btnCode()->animationKeys().contains(KXMainButton::kPositionAnimation)) << c.name;
        EXPECT_FALSE(reg->isCountingDown()) << c.name;
        EXPECT_TRUE(reg->txtFieldPhone()->isEnabled()) << c.name;
        // Once the animations settle the button is plain again: enabled, touchable, with the
        // get-code title.
        settle();
        EXPECT_TRUE(reg->btnCode()->isEnabled()) << c.name;
        EXPECT_TRUE(reg->btnCode()->isUserInteractionEnabled()) << c.name;
        EXPECT_EQ(reg->btnCode()->currentTitle(), RegViewController::kGetCodeTitle) << c.name;
    }
}

TEST_F(LoginScreensTest, WrongCodeFailsAndRightCodeReachesTheTabBar)
{
    RegViewController* reg = openPhoneLogin();
    ASSERT_NE(reg, nullptr);
    reg->txtFieldPhone()->insertText(kPhone);
    reg->txtFieldCode()->insertText(QStringLiteral("654321"));
    tap(reg->btnLogin());
    // A HUD with the logging-in text covers the view while the request is out.
    ASSERT_NE(kit::Hud::forView(reg->view()), nullptr);
    EXPECT_EQ(kit::Hud::forView(reg->view())->text(), RegViewController::kLoggingInText);
    // Waits on the scene model's failure flag rather than on the banner.
    ASSERT_TRUE(testsupport::waitUntil([&] { return reg->loginSceneModel()->loginFailed.get(); }));
    kit::Clock::shared().advance(1);

    const QJsonObject sent = lastCall("user_login");
    // Phone login sends type 4 with phone and code and an empty JSON object as text in data;
    // social login sends type 2, token login type 0.
    EXPECT_EQ(sent.value("type").toInt(), 4);
    EXPECT_EQ(sent.value("mobilephone").toString(), kPhone);
    EXPECT_EQ(sent.value("sms_code").toString(), "654321");
    EXPECT_EQ(sent.value("data").toString(), "{}");
    EXPECT_EQ(bannerTitle(), RegViewController::kLoginFailedTitle);
    EXPECT_EQ(MessageBanner::current()->subTitle(), "验证码错误");
    EXPECT_TRUE(reg->btnLogin()->animationKeys().contains(KXMainButton::kPositionAnimation));
    // After the failure the HUD is gone and no session was stored.
    EXPECT_EQ(kit::Hud::forView(reg->view()), nullptr);
    EXPECT_EQ(DataCenter::sharedInstance()->loginModel(), nullptr);
    settle();

    reg->txtFieldCode()->setText(QString());
    // The server world's current code is the one it accepts.
    reg->txtFieldCode()->insertText(m_server.world()->smsCode());
    tap(reg->btnLogin());
    ASSERT_TRUE(waitForRoot(kTabBar));
    const LoginModel* session = DataCenter::sharedInstance()->loginModel();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->ID, m_server.world()->userByPhone(kPhone)->id);
    // A successful login leaves its reply cached under kLoginReplyKey;
    // FreshInstallThenPhoneLoginThenAutomaticLogin expects it again on the next launch.
    EXPECT_TRUE(KXCache::shared().containsKey(DataCenter::kLoginReplyKey));
}

TEST_F(LoginScreensTest, SmallScreensMoveWithTheKeyboard)
{
    for (QSizeF screen : {kit::Window::kScreen320x568, kit::Window::kScreen375x667}) {
        SCOPED_TRACE(screen.height());
        // A new window per size, since openLogin reuses an existing one.
        m_window.reset();
        RegViewController* reg = openPhoneLogin(screen);
        ASSERT_NE(reg, nullptr);
        // The resting top, taken before the keyboard shows.
        const qreal top = reg->view()->frame().top();
        reg->txtFieldPhone()->becomeFirstResponder();
        settle();
        // Screens up to kSmallScreenHeight tall lift the view so its bottom sits at height minus
        // keyboard height plus kKeyboardOverlap; taller ones keep it at the screen height.
        const bool small = screen.height() <= RegViewController::kSmallScreenHeight;
        EXPECT_DOUBLE_EQ(reg->view()->frame().bottom(),
                         small ? screen.height() - kit::Keyboard::kHeight + RegViewController::kKeyboardOverlap
                               : screen.height());
        // A tap on the background brings the view back to its resting top.
        reg->backgroundTap();
        settle();
        EXPECT_DOUBLE_EQ(reg->view()->frame().top(), top);
    }
}

TEST_F(LoginScreensTest, CountdownStopsWhenLeftUnlessTheAgreementWasOpened)
{
    for (bool viaAgreement : {false, true}) {
        SCOPED_TRACE(viaAgreement);
        RegViewController* reg = openPhoneLogin();
        ASSERT_NE(reg, nullptr);
        reg->txtFieldPhone()->insertText(kPhone);
        tap(reg->btnCode());
        ASSERT_TRUE(testsupport::waitUntil([&] { return reg->isCountingDown(); }));
        kit::NavigationController* nav = reg->navigationController();
        if (viaAgreement) {
            // Pushing the agreement page keeps the countdown running; the page gets the agreement
            // type and a jumpFromLogin flag as properties.
            tap(reg->agreementButton());
            settle();
            kit::ViewController* page = nav->topViewController();
            EXPECT_EQ(SceneMap::sceneName(page), "GeneralWebViewController");
            EXPECT_EQ(page->property("type").toInt(), RegViewController::kAgreementPageType);
            EXPECT_TRUE(page->property("jumpFromLogin").toBool());
            EXPECT_TRUE(reg->isCountingDown());
        } else {
            // Going back pops the phone screen, and one tick later the countdown has stopped.
            tap(reg->backButton());
            kit::Clock::shared().advance(1);
            EXPECT_FALSE(reg->isCountingDown());
        }
        settle();
    }
}

TEST_F(LoginScreensTest, TheAgreementLinkOpensTheWebPageWithAWayBack)
{
    RegViewController* reg = openPhoneLogin();
    ASSERT_NE(reg, nullptr);
    kit::NavigationController* nav = reg->navigationController();
    // The login screens run with the navigation bar hidden.
    ASSERT_TRUE(nav->isNavigationBarHidden());
    // The page is left once by the bar's back button and once by Escape, each time returning to
    // the phone screen.
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Escape" : "back button");
        tap(reg->agreementButton());
        settle();
        kit::ViewController* page = nav->topViewController();
        ASSERT_NE(page, reg);
        // The web page screen on the agreement.
        auto* web = qobject_cast<GeneralWebViewController*>(page);
        ASSERT_NE(web, nullptr);
        EXPECT_EQ(web->type, GeneralWebViewController::GeneralWebPageAgreement);
        EXPECT_EQ(web->title(), QStringLiteral("协议和政策"));
        // The bar, hidden on the login screens, brings the way back while the page is on top.
        EXPECT_FALSE(nav->isNavigationBarHidden());
        ASSERT_NE(nav->navigationBar()->backButton(), nullptr);
        if (byKey)
            EXPECT_TRUE(m_window->pressEscape());
        else
            tap(nav->navigationBar()->backButton());
        settle();
        EXPECT_EQ(nav->topViewController(), reg);
        // Back on the phone screen the bar is hidden again.
        EXPECT_TRUE(nav->isNavigationBarHidden());
    }
}

// ---- social login -------------------------------------------------------------------------------------

TEST_F(LoginScreensTest, SocialButtonsShowOnlyInstalledPlatforms)
{
    // Only platforms in this list get a button: WeChat is missing, so its button is hidden.
    kit::Settings::shared().setOverride(QStringLiteral("social.installed"), QStringList{"qq", "weibo"});
    LoginViewController* social = openLogin();
    ASSERT_NE(social, nullptr);
    EXPECT_FALSE(social->QQbtn()->isHidden());
    EXPECT_TRUE(social->weixinBtn()->isHidden());
    EXPECT_FALSE(social->weiboBtn()->isHidden());
    EXPECT_EQ(social->QQbtn()->tag(), LoginViewController::kQQTag);
    EXPECT_EQ(social->weiboBtn()->tag(), LoginViewController::kWeiboTag);
}

TEST_F(LoginScreensTest, ConfirmedSocialAccountLogsIn)
{
    LoginViewController* social = openLogin();
    ASSERT_NE(social, nullptr);

    // A declined authorisation sends nothing.
    tap(social->weixinBtn());
    // The authorisation is asked in an alert; cancelling it sends no login request and shows no
    // HUD.
    ASSERT_NE(kit::AlertView::visibleAlert(), nullptr);
    kit::AlertView::visibleAlert()->tapButton(kit::AlertView::visibleAlert()->cancelButtonIndex());
    settle();
    EXPECT_EQ(callCount("user_login"), 0);
    EXPECT_EQ(kit::Hud::forView(social->view()), nullptr);

    tap(social->weixinBtn());
    kit::AlertView* alert = kit::AlertView::visibleAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "微信授权登录");
    // Confirming starts the login; one tick later the HUD shows over the view.
    alert->tapButton(alert->firstOtherButtonIndex());
    kit::Clock::shared().advance(1);
    EXPECT_NE(kit::Hud::forView(social->view()), nullptr);
    ASSERT_TRUE(waitForRoot(kTabBar));

    const QJsonObject sent = lastCall("user_login");
    // Social login sends type 2 with no id or token; data is a JSON text.
    EXPECT_EQ(sent.value("type").toInt(), 2);
    EXPECT_FALSE(sent.contains("id"));
    EXPECT_FALSE(sent.contains("user_token"));
    const QJsonObject data = QJsonDocument::fromJson(sent.value("data").toString().toUtf8()).object();
    EXPECT_FALSE(data.value("openid").toString().isEmpty());
    EXPECT_EQ(data.value("uid").toString(), data.value("openid").toString());
    const LoginModel* session = DataCenter::sharedInstance()->loginModel();
    ASSERT_NE(session, nullptr);
    ASSERT_NE(session->userInfo(), nullptr);
    // The nickname sent in data becomes the session user's nickname.
    EXPECT_EQ(session->userInfo()->basic_info()->nickname(), data.value("nickname").toString());
}

TEST(LoginData, UidIsAddedOnlyWhenMissing)
{
    struct Case {
        QVariantMap raw;
        const char* expectedUid;
    };
    // openid alone gets uid U1 added; a uid already present is kept; an empty map gets just the
    // uid.
    const Case cases[] = {
        {{{"openid", "O1"}}, "U1"},
        {{{"uid", "kept"}, {"openid", "O1"}}, "kept"},
        {{}, "U1"},
    };
    for (const Case& c : cases) {
        const QJsonObject data =
            QJsonDocument::fromJson(LoginViewController::loginDataForUser("U1", c.raw).toUtf8()).object();
        EXPECT_EQ(data.value("uid").toString(), c.expectedUid);
        // One key is added only when uid is missing: {openid} gives 2 keys, {uid, openid} stays at
        // 2, {} gives 1.
        EXPECT_EQ(data.size(), c.raw.size() + (c.raw.contains("uid") ? 0 : 1));
    }
}

// ---- session ------------------------------------------------------------------------------------------

TEST_F(LoginScreensTest, OpeningTheLoginScreenSignsOut)
{
    // A signed-in user with a live game-server link.
    RegViewController* reg = openPhoneLogin();
    ASSERT_NE(reg, nullptr);
    reg->txtFieldPhone()->insertText(kPhone);
    reg->txtFieldCode()->insertText(m_server.world()->smsCode());
    tap(reg->btnLogin());
    ASSERT_TRUE(waitForRoot(kTabBar));
    // The lobby logs the game-server link in on its own; a screen's login meanwhile joins that one.
    QStringList answers;
    // Asking for a login while the lobby's own is running still gets exactly one answer.
    ServiceClientManager::sharedInstance()->login([&](const QString& error) { answers.append(error); });
    ServiceClient* link = ServiceClient::sharedInstance();
    ASSERT_TRUE(testsupport::waitUntil([&] { return link->isLogin() && !answers.isEmpty(); }));
    EXPECT_EQ(answers.size(), 1);
    // A null error string means the link logged in.
    EXPECT_TRUE(answers[0].isNull()) << answers[0].toStdString();
    ASSERT_TRUE(KXCache::shared().containsKey(DataCenter::kLoginReplyKey));

    // Opening the login screen ends the session: the model, the cached reply and the game-server
    // link all go.
    openLogin();
    EXPECT_EQ(DataCenter::sharedInstance()->loginModel(), nullptr);
    EXPECT_FALSE(KXCache::shared().containsKey(DataCenter::kLoginReplyKey));
    EXPECT_FALSE(ServiceClient::sharedInstance()->isLogin());
}

TEST_F(LoginScreensTest, FreshInstallThenPhoneLoginThenAutomaticLogin)
{
    // Next launch logs in by token through this factory; it is cleared at the end of the test.
    AppDelegate::setAutoLoginFactory(&TokenAutoLogin::create);
    // Without the first-launch key showMainUI opens the guide.
    kit::UserDefaults::standard().removeObject(AppDelegate::kFirstLaunchKey);

    // First launch: the guide, then the login screen, where the phone login ends at the tab bar.
    m_delegate = std::make_unique<AppDelegate>();
    m_delegate->showMainUI();
    EXPECT_EQ(rootName(), "GuideViewController");
    // The login scene is set on the delegate's window directly, as the guide would lead there.
    m_delegate->window()->setRootViewController(SceneMap::loginScene());
    kit::Clock::shared().advance(1);
    auto* nav = qobject_cast<kit::NavigationController*>(m_delegate->window()->rootViewController());
    ASSERT_NE(nav, nullptr);
    auto* social = qobject_cast<LoginViewController*>(nav->topViewController());
    ASSERT_NE(social, nullptr);
    // The phone screen is reached and the login sent by calls instead of taps.
    social->toPhoneLogin();
    settle();
    auto* reg = qobject_cast<RegViewController*>(nav->topViewController());
    ASSERT_NE(reg, nullptr);
    reg->txtFieldPhone()->insertText(kPhone);
    reg->txtFieldCode()->insertText(m_server.world()->smsCode());
    reg->login(reg->btnLogin());
    ASSERT_TRUE(waitForRoot(kTabBar));
    const QString userId = DataCenter::sharedInstance()->loginModel()->ID;

    // Next launch: the stored session logs in again by its token, to the tab bar. The login screen, which
    // ends the session it finds, is not made beneath the launch picture meanwhile: the session stays stored.
    m_delegate.reset();
    // Setup reloads the stored session, so a login model exists again before the second launch.
    DataCenter::sharedInstance()->setLoginModel(nullptr);
    DataCenter::sharedInstance()->setup();
    ASSERT_NE(DataCenter::sharedInstance()->loginModel(), nullptr);
    m_delegate = std::make_unique<AppDelegate>();
    m_delegate->showMainUI();
    // Right after showMainUI the root is no navigation controller: the login scene has not been
    // built.
    EXPECT_EQ(qobject_cast<kit::NavigationController*>(m_delegate->window()->rootViewController()), nullptr);
    kit::Clock::shared().advance(1);
    // After a tick the stored reply is still cached.
    EXPECT_TRUE(KXCache::shared().containsKey(DataCenter::kLoginReplyKey));
    ASSERT_TRUE(waitForRoot(kTabBar));
    const QJsonObject sent = lastCall("user_login");
    // The automatic login sends type 0 with the stored user's id and no data.
    EXPECT_EQ(sent.value("type").toInt(), 0);
    EXPECT_EQ(sent.value("id").toString(), userId);
    EXPECT_FALSE(sent.contains("data"));
    ASSERT_NE(DataCenter::sharedInstance()->loginModel(), nullptr);
    EXPECT_EQ(DataCenter::sharedInstance()->loginModel()->ID, userId);
    AppDelegate::setAutoLoginFactory(nullptr);
}

} // namespace LoginScreensTestDetail

namespace LoginScreensTestDetail {

// The platform stand-in: what it refuses, and that one installation keeps one account per platform.
TEST(SocialLoginStandIn, RefusesWhatARealPlatformWouldAndKeepsTheAccount)
{
    kit::Clock::shared().setManual(true);
    kit::Window window;
    window.makeKey();
    kit::Settings& settings = kit::Settings::shared();
    // QQ and WeChat count as installed, but QQ has an empty application id.
    settings.setOverride(QStringLiteral("social.installed"), QStringList{"qq", "wechat"});
    settings.setOverride(QStringLiteral("social.qqAppId"), QString());
    sdk::SocialLogin login;

    struct Case {
        int platform;
        sdk::SocialLogin::State expected;
    };
    // Weibo is not installed, QQ has no application id and 42 is no known platform; each is
    // refused.
    const Case refused[] = {
        {sdk::SocialLogin::SinaWeibo, sdk::SocialLogin::Fail},  // not installed
        {sdk::SocialLogin::QQFamily, sdk::SocialLogin::Fail},   // no application id
        {42, sdk::SocialLogin::Fail},                           // unknown platform
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.platform);
        int state = -1;
        QString error;
        login.getUserInfo(c.platform, [&](sdk::SocialLogin::State s, const sdk::SocialLogin::User&, const QString& e) {
            state = s;
            error = e;
        });
        // A refusal shows no alert; the callback arrives only after a tick, with Fail and a
        // non-empty error.
        EXPECT_EQ(kit::AlertView::visibleAlert(), nullptr);
        kit::Clock::shared().advance(1);
        EXPECT_EQ(state, c.expected);
        EXPECT_FALSE(error.isEmpty());
    }

    QStringList uids;
    for (int i = 0; i < 2; ++i) {
        sdk::SocialLogin::User user;
        int state = -1;
        login.getUserInfo(sdk::SocialLogin::WechatFamily,
                          [&](sdk::SocialLogin::State s, const sdk::SocialLogin::User& u, const QString&) {
                              state = s;
                              user = u;
                          });
        ASSERT_NE(kit::AlertView::visibleAlert(), nullptr);
        // Each authorisation is confirmed in the alert before the clock moves on.
        kit::AlertView::visibleAlert()->tapButton(kit::AlertView::visibleAlert()->firstOtherButtonIndex());
        kit::Clock::shared().advance(1000);
        EXPECT_EQ(state, sdk::SocialLogin::Success);
        // The raw data carries the openid as the uid and no uid key of its own.
        EXPECT_EQ(user.rawData.value("openid").toString(), user.uid);
        EXPECT_FALSE(user.rawData.contains("uid"));
        uids << user.uid;
    }
    // Two authorisations on one installation give the same account.
    EXPECT_EQ(uids[0], uids[1]);
    EXPECT_TRUE(login.isAuthorized(sdk::SocialLogin::WechatFamily));
    // The overrides set above are cleared, since this test has no fixture TearDown.
    settings.clearOverrides();
}

} // namespace LoginScreensTestDetail

} // namespace LoginScreensTestCases
