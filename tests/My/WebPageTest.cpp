#include "App/DataCenter.h"
#include "App/SceneMap.h"
#include "App/WindowFixture.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "My/GeneralWebViewController.h"
#include "common/StaticHttpServer.h"
#include "common/TestSupport.h"
#include "kit/Button.h"
#include "kit/Hud.h"
#include "kit/NavigationController.h"
#include "kit/Resources.h"
#include "kit/Settings.h"
#include "kit/ViewController.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>
#include <gtest/gtest.h>

namespace WebPageTestCases {

// Addresses written on "127.0.0.1:1" lead to the port that the test binary holds closed: pages fail at once.
constexpr const char* kRes = "http://127.0.0.1:1/r/";
constexpr const char* kAgreementHost = "http://127.0.0.1:1/agree/";

QString closed(const char* address)
{
    return QString::fromLatin1(address).replace(QStringLiteral("127.0.0.1:1/"), testsupport::closedHost() + u'/');
}

class WebPage : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        kit::Settings::shared().setOverride(GeneralWebViewController::kAgreementHostSetting, closed(kAgreementHost));
    }
    void TearDown() override
    {
        m_window->setRootViewController(nullptr);
        DataCenter::sharedInstance()->setLoginModel(nullptr);
        kit::Settings::shared().clearOverrides();
        WindowFixture::TearDown();
    }
    static void signIn(const QString& memberType)
    {
        auto* session = new LoginModel;
        session->res_url = closed(kRes);
        auto* user = new UserInfo;
        user->setMember_type(memberType);
        session->setUserInfo(user);
        DataCenter::sharedInstance()->setLoginModel(session);
    }
    // The screen as the callers make it, shown in a navigation screen (the page loads before it appears).
    GeneralWebViewController* show(int type, const std::function<void(GeneralWebViewController*)>& set = {})
    {
        auto* screen = qobject_cast<GeneralWebViewController*>(SceneMap::GeneralWebScene());
        EXPECT_NE(screen, nullptr);
        if (!screen)
            return nullptr;
        screen->setProperty("type", type);
        if (set)
            set(screen);
        m_window->setRootViewController(new kit::NavigationController(screen));
        kit::Clock::shared().advance(1000);
        return screen;
    }
};

// Every page type goes to its address with its title; types outside 10..17 load `html` under `titleName`.
TEST_F(WebPage, TypesResolveToTheirAddressAndTitle)
{
    const struct {
        const char* memberType;
        int type;
        const char* title;
        const char* address;
    } cases[] = {
        {"0", 10, "帮助", "http://127.0.0.1:1/r/help/member.html"},
        {"1", 10, "帮助", "http://127.0.0.1:1/r/help/zhubo.html"},
        {"2", 10, "帮助", ""},
        {"0", 11, "协议和政策", "http://127.0.0.1:1/agree/help/agreement.html"},
        {"0", 12, "等级评定标准", "http://127.0.0.1:1/r/help/mylevel.html"},
        {"0", 13, "广告", "http://127.0.0.1:1/ad/x.html"},
        {"0", 14, "钥匙说明", "http://127.0.0.1:1/r/help/member.html#content_2"},
        {"0", 15, "收益帮助说明", "http://127.0.0.1:1/r/help/zhubo.html#content_3"},
        {"0", 16, "关于我们", "http://127.0.0.1:1/r/help/aboutus.html"},
        {"0", 17, "游戏帮助说明", "http://127.0.0.1:1/r/gamehelp/1003/user/help.html"},
        {"1", 17, "游戏帮助说明", "http://127.0.0.1:1/r/gamehelp/1003/anchor/help.html"},
        {"0", 9, "横幅", "http://127.0.0.1:1/r/banner/1.html"},
        {"0", 18, "横幅", "http://127.0.0.1:1/r/banner/1.html"},
        {"0", 0, "横幅", "http://127.0.0.1:1/r/banner/1.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " member " << c.memberType);
        signIn(QString::fromLatin1(c.memberType));
        GeneralWebViewController* screen = show(c.type, [&c](GeneralWebViewController* s) {
            s->gameIdStr = QStringLiteral("1003");
            s->Advertisement = closed("http://127.0.0.1:1/ad/x.html");
            s->titleName = c.type == 13 ? QStringLiteral("广告") : QStringLiteral("横幅");
            s->html = closed("http://127.0.0.1:1/r/banner/1.html");
        });
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(screen->pageAddress(), closed(c.address));
        EXPECT_EQ(screen->webView()->requestURL(), QUrl(closed(c.address)));
    }
}

// The game's help page gets its bar once, however often it appears; "立即体验！" closes the page before
// the lobby's closure runs.
TEST_F(WebPage, GameBarIsAddedOnceAndClosesThePageFirst)
{
    signIn(QStringLiteral("0"));
    auto* lobby = new kit::ViewController;
    auto* nav = new kit::NavigationController(lobby);
    m_window->setRootViewController(nav);
    auto* screen = qobject_cast<GeneralWebViewController*>(SceneMap::GeneralWebScene());
    ASSERT_NE(screen, nullptr);
    screen->type = GeneralWebViewController::GeneralWebPageGameHelp;
    screen->gameIdStr = QStringLiteral("1001");
    screen->openForGame = true;
    int runs = 0;
    screen->blockGeneralWebBtnClick = [&] {
        ++runs;
        EXPECT_EQ(nav->topViewController(), lobby);
    };
    nav->pushViewController(screen, false);
    auto* other = new kit::ViewController;
    nav->pushViewController(other, false);
    nav->popViewController(false);
    kit::Clock::shared().advance(1000);

    int bars = 0;
    for (kit::View* view : screen->view()->subviews())
        bars += view == screen->gameBar() ? 1 : 0;
    EXPECT_EQ(bars, 1);
    ASSERT_NE(screen->gameBar(), nullptr);
    const QRectF onScreen = screen->gameBar()->convertRect(screen->gameBar()->bounds(), nullptr);
    EXPECT_NEAR(onScreen.top(), 667.0 * 518 / 568, 0.01);
    EXPECT_NEAR(onScreen.height(), 667.0 * 55 / 568, 0.01);
    EXPECT_EQ(onScreen.width(), 375);
    EXPECT_EQ(screen->enterButton()->titleForState(kit::ControlStateNormal), "立即体验！");
    EXPECT_TRUE(screen->prefersStatusBarHidden());
    int count = 0;
    for (kit::View* view : screen->view()->subviews())
        count += view->subviews().contains(screen->enterButton()) ? 1 : 0;
    EXPECT_EQ(count, 1);

    screen->enterButton()->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    EXPECT_EQ(runs, 1);
    kit::Clock::shared().advance(1000);
    EXPECT_EQ(nav->viewControllers().size(), 1);
}

// Opened from the login flow (no bar), the page shows the bar and hides it again on the way back.
TEST_F(WebPage, FromTheLoginFlowTheBarShowsOnlyOnThePage)
{
    signIn(QStringLiteral("0"));
    auto* login = new kit::ViewController;
    auto* nav = new kit::NavigationController(login);
    nav->setNavigationBarHidden(true, false);
    m_window->setRootViewController(nav);
    auto* screen = qobject_cast<GeneralWebViewController*>(SceneMap::GeneralWebScene());
    ASSERT_NE(screen, nullptr);
    screen->setProperty("type", 11);
    screen->setProperty("jumpFromLogin", true);
    nav->pushViewController(screen, false);
    kit::Clock::shared().advance(1000);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    nav->popViewController(false);
    kit::Clock::shared().advance(1000);
    EXPECT_TRUE(nav->isNavigationBarHidden());
}

// The HUD shows while a page loads and goes when it has loaded, with the page's own title there; a page
// that cannot load only takes the HUD away.
TEST_F(WebPage, PageLoadsUnderTheHud)
{
    const QString page = kit::resourcePath(QStringLiteral("host/help/agreement.html"));
    ASSERT_FALSE(page.isEmpty());
    signIn(QStringLiteral("0"));
    for (bool reachable : {true, false}) {
        SCOPED_TRACE(reachable);
        // The unreachable host takes the connection and never answers until it goes away.
        auto silent = std::make_unique<QTcpServer>();
        ASSERT_TRUE(silent->listen(QHostAddress::LocalHost));
        // Both are page hosts of the settings.
        kit::Settings::shared().setOverride(
            GeneralWebViewController::kPageHostsSetting,
            QStringList{QUrl::fromLocalFile(QFileInfo(page).absolutePath() + u'/').toString(),
                        QStringLiteral("http://127.0.0.1:%1/help/").arg(silent->serverPort())});
        const QString address = reachable ? QUrl::fromLocalFile(page).toString()
                                          : QStringLiteral("http://127.0.0.1:%1/help/none.html").arg(silent->serverPort());
        GeneralWebViewController* screen = show(0, [&](GeneralWebViewController* s) {
            s->titleName = QStringLiteral("协议");
            s->html = address;
        });
        ASSERT_NE(screen, nullptr);
        if (!reachable) {
            // While the host keeps the page waiting, the HUD is up.
            ASSERT_TRUE(testsupport::waitUntil([&silent] { return silent->hasPendingConnections(); }));
            ASSERT_NE(kit::Hud::forView(screen->view()), nullptr);
            EXPECT_EQ(kit::Hud::forView(screen->view())->text(), "正在加载");
            silent.reset();
        }
        ASSERT_TRUE(testsupport::waitUntil([screen] { return !screen->webView()->isLoading(); }));
        kit::Clock::shared().advance(2000);
        EXPECT_EQ(kit::Hud::forView(screen->view()), nullptr);
        EXPECT_EQ(screen->webView()->hasLoadedPage(), reachable);
        if (reachable) {
            EXPECT_EQ(screen->webView()->pageTitle(), "协议和政策");
        }
    }
}

// The game's help page from a resource host that cannot serve it now (full: 503) says so in place of the page
// and asks again by itself every few seconds; the page shows as soon as it comes. One that the host says is not
// there says so too and is asked for again on a tap only.
TEST_F(WebPage, APageThatCannotLoadSaysSoAndLoadsWhenItCan)
{
    testsupport::StaticHttpServer host;
    const QString path = QStringLiteral("/r/gamehelp/1001/user/help.html");
    host.bodies.insert(path, {"text/html; charset=utf-8",
                              QStringLiteral("<html><head><title>翻牌帮助</title></head><body>规则</body></html>").toUtf8()});
    host.busyAnswers = 2;
    signIn(QStringLiteral("0"));
    DataCenter::sharedInstance()->loginModel()->res_url = host.base() + QStringLiteral("/r/");
    GeneralWebViewController* screen = show(GeneralWebViewController::GeneralWebPageGameHelp, [](GeneralWebViewController* s) {
        s->gameIdStr = QStringLiteral("1001");
        s->openForGame = true;
    });
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([screen] { return screen->failureNotice() != nullptr; }));
    EXPECT_EQ(screen->failureText(),
              GeneralWebViewController::kFailedTitle + u'\n' + GeneralWebViewController::kFailedRetrying);
    EXPECT_EQ(host.asked.size(), 1);

    for (int asked = 2; asked <= 3; ++asked) {
        kit::Clock::shared().advance(GeneralWebViewController::kReloadMs - 1);
        QCoreApplication::processEvents();
        EXPECT_EQ(host.asked.size(), asked - 1);
        // The notice in place of the page, and no HUD over it (also while the page is asked for again).
        EXPECT_EQ(kit::Hud::forView(screen->view()), nullptr);
        EXPECT_NE(screen->failureNotice(), nullptr);
        kit::Clock::shared().advance(1);
        // The load has started (the network has not been read yet): the notice says so.
        QCoreApplication::sendPostedEvents(screen->webView(), QEvent::MetaCall);
        EXPECT_EQ(screen->failureText(), GeneralWebViewController::kFailedTitle + u'\n' + GeneralWebViewController::kReloadingText);
        ASSERT_TRUE(testsupport::waitUntil([&] { return host.asked.size() == asked && !screen->webView()->isLoading(); }));
    }
    EXPECT_TRUE(screen->webView()->hasLoadedPage());
    EXPECT_EQ(screen->webView()->pageTitle(), "翻牌帮助");
    EXPECT_EQ(screen->failureNotice(), nullptr);
    kit::Clock::shared().advance(GeneralWebViewController::kReloadMs * 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(host.asked.size(), 3);

    // Not there: said, and asked again only on a tap.
    GeneralWebViewController* missing = show(0, [&host](GeneralWebViewController* s) { s->html = host.base() + QStringLiteral("/r/none.html"); });
    ASSERT_NE(missing, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([missing] { return missing->failureNotice() != nullptr; }));
    EXPECT_EQ(missing->failureText(),
              GeneralWebViewController::kFailedTitle + u'\n' + GeneralWebViewController::kFailedTapToRetry);
    const qsizetype before = host.asked.size();
    kit::Clock::shared().advance(GeneralWebViewController::kReloadMs * 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(host.asked.size(), before);
    host.bodies.insert(QStringLiteral("/r/none.html"), {"text/html", "<html><body>here</body></html>"});
    const QRectF notice = missing->failureNotice()->convertRect(missing->failureNotice()->bounds(), nullptr);
    m_window->tap(notice.center());
    ASSERT_TRUE(testsupport::waitUntil([missing] { return missing->webView()->hasLoadedPage(); }));
    EXPECT_EQ(missing->failureNotice(), nullptr);
}

// Pages open only from the session's resource host (over http or https), the agreement host and the page
// hosts of the settings; anything else fails without a request.
TEST_F(WebPage, OnlyPagesOfTheResourceAndConfiguredHostsOpen)
{
    signIn(QStringLiteral("0"));
    kit::Settings::shared().setOverride(GeneralWebViewController::kPageHostsSetting,
                                        QStringList{QStringLiteral("https://pages.example/open/")});
    const QList<QUrl> origins = GeneralWebViewController::pageOrigins();
    EXPECT_EQ(origins, QList<QUrl>({QUrl(closed(kRes)), QUrl(closed(kAgreementHost)), QUrl("https://pages.example/open/")}));

    GeneralWebViewController* screen = show(0, [](GeneralWebViewController* s) { s->html = closed("http://127.0.0.1:1/r/a.html"); });
    ASSERT_NE(screen, nullptr);
    kit::WebView* web = screen->webView();
    const struct {
        const char* address;
        bool opens;
    } cases[] = {
        {"http://127.0.0.1:1/r/help/member.html", true},
        {"http://127.0.0.1:1/agree/help/agreement.html", true},
        {"https://pages.example/open/a.html", true},
        {"http://pages.example/open/a.html", false},     // another scheme
        {"http://127.0.0.1:2/r/help/member.html", false}, // another port
        {"http://127.0.0.1:1/other/a.html", false},       // outside the host's folder
        {"http://127.0.0.1:1/r/../other/a.html", false},
        {"http://evil.example/r/a.html", false},
        {"file:///etc/passwd", false},
        {"ftp://127.0.0.1:1/r/a.html", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(web->isAllowedPage(QUrl(closed(c.address))), c.opens);
    }

    // A resource host that the login reply names as a local folder is no page host.
    auto* session = DataCenter::sharedInstance()->loginModel();
    session->res_url = QUrl::fromLocalFile(QDir::rootPath()).toString();
    EXPECT_EQ(GeneralWebViewController::pageOrigins().size(), 2);
}

} // namespace WebPageTestCases
