#include "App/AppDelegate.h"

#include "App/AppAppearance.h"
#include "App/AutoLogin.h"
#include "App/DataCenter.h"
#include "App/MessageBanner.h"
#include "App/SceneMap.h"
#include "App/SplashView.h"
#include "App/TokenAutoLogin.h"
#include "Login/Model/LoginModel.h"
#include "Utils/HMTool.h"
#include "Utils/KXLogger.h"
#include "Utils/Tools.h"

#include "kit/Application.h"
#include "kit/Clock.h"
#include "kit/Font.h"
#include "kit/Hud.h"
#include "kit/ImageCache.h"
#include "kit/NavigationController.h"
#include "kit/NotificationCenter.h"
#include "kit/Settings.h"
#include "kit/UserDefaults.h"
#include "kit/ViewController.h"
#include "kit/Window.h"
#include "sdk/AlipayApp.h"
#include "sdk/Push.h"
#include "sdk/WeChatApp.h"

#include <QRegularExpression>
#include <QUrlQuery>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace AppDelegateDetail {

QPointer<AppDelegate> g_current;
// The login flow's token re-login, unless a test installs another.
AppDelegate::AutoLoginFactory g_autoLoginFactory = &TokenAutoLogin::create;

} // namespace AppDelegateDetail

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent)
    , m_chain([this](AppDelegate*, const QVariantMap& launchOptions) { return launchBody(launchOptions); })
{
    AppDelegateDetail::g_current = this;
    LaunchSteps::registerAll(m_chain);
    // The payment SDKs read the return links of their applications.
    alipayProcessOrder = [](const QUrl& url, std::function<void(const QVariantMap&)> done) {
        sdk::AlipayApp::shared().processOrderWithPaymentResult(url, std::move(done));
    };
    wechatHandleOpenURL = [](const QUrl& url, AppDelegate* responder) {
        QPointer<AppDelegate> target(responder);
        return sdk::WeChatApp::shared().handleOpenURL(url, [target](const sdk::PayResp& resp) {
            if (target)
                target->onResp(WXResponse{true, resp.errCode, resp.returnKey});
        });
    };
    // Links opened from outside (other applications, the payment applications' returns) come here.
    QPointer<AppDelegate> self(this);
    kit::Application::shared().setOpenURLHandler([self](const QUrl& url) { return self && self->openURL(url); });
}

AppDelegate::~AppDelegate()
{
    if (AppDelegateDetail::g_current == this)
        kit::Application::shared().setOpenURLHandler({});
    if (m_window)
        m_window->setRootViewController(nullptr);
}

AppDelegate* AppDelegate::current()
{
    return AppDelegateDetail::g_current.data();
}

void AppDelegate::setAutoLoginFactory(AutoLoginFactory factory)
{
    AppDelegateDetail::g_autoLoginFactory = std::move(factory);
}

// ---- launch ---------------------------------------------------------------------------------------------

bool AppDelegate::didFinishLaunchingWithOptions(const QVariantMap& launchOptions)
{
    // The launch picture, all the first frame shows, decodes on a worker thread while the launch steps run
    // (or is read from its decoded copy of an earlier launch); the application's main starts it earlier still,
    // as soon as it knows the screen.
    SplashView::preloadLaunchImage();
    connectPlatformCallbacks();
    const bool launched = m_chain.run(this, launchOptions);
    resumePaymentNotices();
    return launched;
}

void AppDelegate::resumePaymentNotices()
{
    sdk::AlipayApp::shared().resumeNotices(QUrl(HMTool::getServerURL()));
    sdk::WeChatApp::shared().resumeNotices(QUrl(kit::Settings::shared().string(QStringLiteral("pay.wechat.notifyUrl"))));
}

void AppDelegate::connectPlatformCallbacks()
{
    if (m_platformConnected)
        return;
    m_platformConnected = true;
    sdk::Push& push = sdk::Push::shared();
    connect(&push, &sdk::Push::deviceTokenReceived, this, &AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken);
    connect(&push, &sdk::Push::deviceTokenFailed, this, &AppDelegate::didFailToRegisterForRemoteNotificationsWithError);
    connect(&push, &sdk::Push::userNotificationSettingsRegistered, this, &AppDelegate::didRegisterUserNotificationSettings);
    connect(&push, &sdk::Push::remoteNotificationReceived, this, &AppDelegate::didReceiveRemoteNotification);
    connect(&push, &sdk::Push::localNotificationReceived, this, &AppDelegate::didReceiveLocalNotification);
    connect(&kit::Application::shared(), &kit::Application::stateChanged, this,
            [this](kit::Application::State state, kit::Application::State) {
                if (state == kit::Application::State::Active)
                    applicationDidBecomeActive();
            });
}

bool AppDelegate::launchBody(const QVariantMap& launchOptions)
{
    m_developerMenu = launchOptions.value(kDeveloperMenuOption).toBool();
    AppAppearance::apply();
    std::srand(unsigned(std::time(nullptr)));
    showMainUI();
    return true;
}

void AppDelegate::showMainUI()
{
    if (m_window)
        m_window->setRootViewController(nullptr);
    m_window = std::make_unique<kit::Window>(kit::Application::shared().screenSize());

    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    const LoginModel* session = DataCenter::sharedInstance()->loginModel();
    const bool automaticLogin = session && !session->token.isEmpty() && AppDelegateDetail::g_autoLoginFactory;
    kit::ViewController* root = nullptr;
    if (m_developerMenu) {
        // The developer menus push their screens: the root menu sits in a navigation controller.
        root = new kit::NavigationController(SceneMap::viewControllerWithClass(kDeveloperMenuClass));
    } else if (defaults.objectForKey(kFirstLaunchKey).isValid() && automaticLogin) {
        // The login screen ends the session it finds as it loads. Under the launch picture, while the stored
        // session logs in again, an empty screen waits instead: the session stays stored until the server
        // has answered, and the login screen comes only when it refuses the session.
        root = m_waitingScreen = new kit::ViewController;
    } else if (defaults.objectForKey(kFirstLaunchKey).isValid()) {
        root = SceneMap::loginScene();
    } else {
        defaults.setObject(QStringLiteral("1"), kFirstLaunchKey);
        root = SceneMap::GuideScene();
        root->setProperty("imageArray", QStringList{QStringLiteral("guide-1"), QStringLiteral("guide-2"),
                                                    QStringLiteral("guide-3"), QStringLiteral("guide-4"),
                                                    QStringLiteral("guide-5")});
    }
    m_window->setRootViewController(root);
    m_window->setBackgroundColor(Qt::white);
    m_window->makeKeyAndVisible();
    loadingAndLogin();
}

void AppDelegate::loadingAndLogin()
{
    // The splash waits for its picture. At a first launch it is still being decoded (later launches read its
    // decoded copy): meanwhile the main thread loads the fonts, which the screen beneath needs as soon as the
    // first frame is up, rather than idle now and load them then.
    if (SplashView::isLaunchImageDecoding())
        kit::Font::loadSystemFamily();
    m_splash = new SplashView(m_window->bounds());
    m_window->addOverlay(m_splash);
    // The first frame shows the launch picture alone: the screen beneath is laid out and drawn after it.
    m_window->setFirstFrameCover(m_splash);

    const LoginModel* session = DataCenter::sharedInstance()->loginModel();
    const QString token = session ? session->token : QString();
    if (token.isEmpty()) {
        dismissSplash();
        return;
    }
    if (!AppDelegateDetail::g_autoLoginFactory) {
        KXLogger::warn(QStringLiteral("Launch | automatic login | no login flow is installed"));
        dismissSplash();
        return;
    }
    m_loginSceneModel = AppDelegateDetail::g_autoLoginFactory(this);
    if (!m_loginSceneModel) {
        showLoginInPlaceOfWaitingScreen();
        dismissSplash();
        return;
    }
    QPointer<AppDelegate> self(this);
    m_loginSceneModel->succeeded = [self] {
        if (!self)
            return;
        self->automaticLoginEnded();
        self->dismissSplash();
        // The developer menus stay on screen; they use the refreshed session.
        if (self->m_window && !self->m_developerMenu)
            self->m_window->setRootViewController(SceneMap::gameListTabBarScene());
    };
    m_loginSceneModel->failed = [self] {
        if (!self)
            return;
        self->automaticLoginEnded();
        // The server refused the session: the login screen (which ends it); the guide of a first launch stays.
        self->showLoginInPlaceOfWaitingScreen();
        self->dismissSplash();
    };
    m_loginSceneModel->unreachable = [self] {
        if (!self)
            return;
        // The developer menus need no server: they come out from under the launch picture, the session kept.
        if (self->m_developerMenu) {
            self->automaticLoginEnded();
            self->dismissSplash();
            return;
        }
        self->m_automaticLoginRunning = false;
        self->showServerUnreachable();
        self->retryLater();
    };
    startAutomaticLogin();
}

void AppDelegate::showLoginInPlaceOfWaitingScreen()
{
    if (m_window && m_waitingScreen && m_window->rootViewController() == m_waitingScreen)
        m_window->setRootViewController(SceneMap::loginScene());
}

void AppDelegate::startAutomaticLogin()
{
    const LoginModel* session = DataCenter::sharedInstance()->loginModel();
    if (!m_loginSceneModel || !session || session->token.isEmpty() || m_automaticLoginRunning)
        return;
    m_automaticLoginRunning = true;
    kit::Clock::shared().cancel(std::exchange(m_retryLater, 0));
    if (m_retryView)
        m_retryView->setTrying(true);
    // Without an answer in a few seconds the launch picture says that the server cannot be reached; the
    // login goes on, and the launch with it as soon as the server answers.
    QPointer<AppDelegate> self(this);
    const QPointer<AutoLogin> attempt(m_loginSceneModel);
    kit::Clock::shared().afterDelay(this, kServerAnswerWaitMs, [self, attempt] {
        if (self && attempt && self->m_automaticLoginRunning && !self->m_retryView)
            self->showServerUnreachable();
    });
    m_loginSceneModel->start(session->ID, session->token);
}

void AppDelegate::retryLater()
{
    kit::Clock::shared().cancel(std::exchange(m_retryLater, 0));
    QPointer<AppDelegate> self(this);
    m_retryLater = kit::Clock::shared().afterDelay(this, kUnreachableRetryMs, [self] {
        if (!self)
            return;
        self->m_retryLater = 0;
        if (self->m_splash && !self->m_splash->isDismissing())
            self->startAutomaticLogin();
    });
}

void AppDelegate::automaticLoginEnded()
{
    m_automaticLoginRunning = false;
    kit::Clock::shared().cancel(std::exchange(m_retryLater, 0));
    if (m_retryView) {
        m_retryView->setTrying(false);
        m_retryView->setUserInteractionEnabled(false);
    }
}

void AppDelegate::showServerUnreachable()
{
    if (!m_splash || m_splash->isDismissing() || m_developerMenu)
        return;
    if (!m_retryView) {
        m_retryView = new LaunchRetryView(m_splash->bounds().size(), m_splash);
        QPointer<AppDelegate> self(this);
        m_retryView->retry = [self] {
            if (self)
                self->startAutomaticLogin();
        };
    }
    m_retryView->setTrying(m_automaticLoginRunning);
}

void AppDelegate::dismissSplash()
{
    if (m_splash)
        m_splash->dismiss();
}

void AppDelegate::applicationDidBecomeActive()
{
    kit::Application::shared().setApplicationIconBadgeNumber(0);
}

// ---- URLs and payments ----------------------------------------------------------------------------------

QString AppDelegate::shareLiveIdFromURL(const QUrl& url)
{
    const QString query = url.query(QUrl::FullyEncoded);
    if (query.isEmpty())
        return {};
    const QString first = query.section(u'&', 0, 0);
    const int eq = first.indexOf(u'=');
    if (eq < 0)
        return {};
    const QString value = QUrl::fromPercentEncoding(first.mid(eq + 1).toUtf8());
    static const QRegularExpression kPlainId(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return kPlainId.match(value).hasMatch() ? value : QString();
}

bool AppDelegate::openURL(const QUrl& url, const QVariantMap&)
{
    // A waiting HUD (a payment in progress) goes first, on the window and on the screen in front.
    if (kit::Window* window = kit::Window::keyWindow())
        kit::Hud::hideFor(window);
    if (kit::ViewController* screen = MessageBanner::hostScreen())
        kit::Hud::hideFor(screen->view());

    const QString text = url.toString(QUrl::FullyEncoded);

    if (text.startsWith(kBundleIdentifier)) {
        if (alipayProcessOrder) {
            alipayProcessOrder(url, [](const QVariantMap& result) {
                const QString status = result.value(QStringLiteral("resultStatus")).toString();
                const QString orderId =
                    sdk::AlipayApp::orderIdOfResult(result.value(QStringLiteral("result")).toString());
                kit::NotificationCenter& center = kit::NotificationCenter::defaultCenter();
                if (status == QLatin1String("9000")) {
                    center.post(kPaySuccess, orderId);
                } else if (status == sdk::AlipayApp::kProcessing) {
                    center.post(kPayPending, orderId);
                } else {
                    center.post(kPayNotMade, orderId);
                    Tools::showMessageWithTitle(kPayResult, status == QLatin1String("6001") ? kPayCancelled : kPayFailed,
                                                Tools::Error);
                }
            });
        }
        return true;
    }

    const QString wechatAppId = kit::Settings::shared().string(QStringLiteral("services.wechatAppId"));
    if (!wechatAppId.isEmpty() && text.startsWith(wechatAppId))
        return wechatHandleOpenURL ? wechatHandleOpenURL(url, this) : false;

    if (text.startsWith(kOwnScheme)) {
        const QString liveId = shareLiveIdFromURL(url);
        if (!liveId.isEmpty())
            kit::UserDefaults::standard().setObject(liveId, kShareLiveNoticeKey);
        else
            KXLogger::warn(QStringLiteral("Launch | open URL | no live id in the application's URL"));
        return true;
    }
    return true;
}

void AppDelegate::onResp(const WXResponse& resp)
{
    if (!resp.isPayResponse)
        return;
    // 0 paid, -2 cancelled by the user, paid but not confirmed by the server yet, anything else failed.
    kit::NotificationCenter& center = kit::NotificationCenter::defaultCenter();
    if (resp.errCode == 0) {
        center.post(kPaySuccess, resp.returnKey);
    } else if (resp.errCode == sdk::WeChatApp::kPending) {
        center.post(kPayPending, resp.returnKey);
    } else {
        center.post(kPayNotMade, resp.returnKey);
        Tools::showMessageWithTitle(kPayResult, resp.errCode == -2 ? kPayCancelled : kPayFailed, Tools::Error);
    }
}

// ---- notification callbacks -----------------------------------------------------------------------------

void AppDelegate::didReceiveLocalNotification(const QVariantMap& notification)
{
    m_chain.forEachInRunOrder([&](LaunchStep& step) { step.didReceiveLocalNotification(notification); });
}

void AppDelegate::didRegisterUserNotificationSettings(int types)
{
    m_chain.forEachInRunOrder([&](LaunchStep& step) { step.didRegisterUserNotificationSettings(types); });
}

void AppDelegate::handleActionWithIdentifier(const QString& identifier, const QVariantMap& remoteNotification)
{
    m_chain.forEachInRunOrder(
        [&](LaunchStep& step) { step.handleActionWithIdentifier(identifier, remoteNotification); });
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& deviceToken)
{
    m_chain.forEachInRunOrder(
        [&](LaunchStep& step) { step.didRegisterForRemoteNotificationsWithDeviceToken(deviceToken); });
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(const QString& error)
{
    m_chain.forEachInRunOrder([&](LaunchStep& step) { step.didFailToRegisterForRemoteNotificationsWithError(error); });
}

void AppDelegate::didReceiveRemoteNotification(const QVariantMap& userInfo)
{
    m_chain.forEachInRunOrder([&](LaunchStep& step) { step.didReceiveRemoteNotification(userInfo); });
}
