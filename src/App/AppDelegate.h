#pragma once
#include "App/AutoLogin.h"
#include "App/LaunchRetryView.h"
#include "App/LaunchSteps.h"
#include "App/SplashView.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace kit {
class ViewController;
class Window;
}

// The application delegate: the launch (nine launch steps, then the body: appearance, random seed, the
// first screen and the automatic login), URLs opened by other applications, the WeChat response and the
// notification callbacks. Main thread only.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    // User-defaults keys.
    static inline const QString kFirstLaunchKey = QStringLiteral("isFirestLogin");
    static inline const QString kShareLiveNoticeKey = QStringLiteral("ShareLiveNotice");
    // The answers of the payment applications, each with the id of its order as the object (the Alipay
    // order id, the WeChat Pay prepay id; empty when the answer names none).
    // Posted for a successful Alipay or WeChat payment.
    static inline const QString kPaySuccess = QStringLiteral("paySuccess");
    // Posted for an Alipay or WeChat payment made whose order the server has not confirmed yet: it may still
    // be credited, and is neither a success nor a failure until the server's word.
    static inline const QString kPayPending = QStringLiteral("payPending");
    // Posted for an Alipay or WeChat payment that was not made: failed, refused or cancelled.
    static inline const QString kPayNotMade = QStringLiteral("payNotMade");
    // The banner of a payment that did not go through: title, and the subtitle of a failure or a cancel.
    static inline const QString kPayResult = QStringLiteral("支付结果");
    static inline const QString kPayFailed = QStringLiteral("支付失败");
    static inline const QString kPayCancelled = QStringLiteral("支付取消");
    // The application's own URL scheme and bundle identifier (Alipay returns to URLs that begin with it).
    static inline const QString kOwnScheme = QStringLiteral("zuvinapp");
    static inline const QString kBundleIdentifier = QStringLiteral("com.zuvin.live");
    // Launch option (bool): the first screen is the developer menus' root instead of the login.
    static inline const QString kDeveloperMenuOption = QStringLiteral("developerMenu");
    static inline const QString kDeveloperMenuClass = QStringLiteral("TestViewController");

    // A response of the WeChat SDK: payment responses carry the payment's error code (0 success).
    struct WXResponse {
        bool isPayResponse = false;
        int errCode = 0;
        QString returnKey;  // the payment's prepay id
    };

    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // The delegate of the running application (the one made last), or nullptr.
    static AppDelegate* current();

    // The launch: the nine steps, then the body, then resumePaymentNotices(). Returns true.
    bool didFinishLaunchingWithOptions(const QVariantMap& launchOptions = {});
    // The payment applications go on telling the merchant's server (where each would tell it now: Alipay the
    // API server, WeChat Pay its notice address) of payments made before this launch whose notices it has not
    // answered: an application killed meanwhile, a server that was away.
    static void resumePaymentNotices();
    void showMainUI();
    void loadingAndLogin();

    void applicationDidBecomeActive();
    void applicationWillResignActive() {}
    void applicationDidEnterBackground() {}
    void applicationWillEnterForeground() {}
    void applicationWillTerminate() {}

    // URL handling; true when the URL was taken.
    bool openURL(const QUrl& url, const QVariantMap& options = {});
    void onResp(const WXResponse& resp);

    // Notification callbacks: the launch steps' part first (the push step's), then the delegate's own.
    void didReceiveLocalNotification(const QVariantMap& notification);
    void didRegisterUserNotificationSettings(int types);
    void handleActionWithIdentifier(const QString& identifier, const QVariantMap& remoteNotification);
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& deviceToken);
    void didFailToRegisterForRemoteNotificationsWithError(const QString& error);
    void didReceiveRemoteNotification(const QVariantMap& userInfo);

    kit::Window* window() const { return m_window.get(); }
    // The automatic login started at launch (nullptr unless one was started); kept afterwards.
    AutoLogin* loginSceneModel() const { return m_loginSceneModel; }
    SplashView* splashView() const { return m_splash; }
    // How long the launch picture waits for the server's answer to the automatic login before it says that
    // the server cannot be reached (LaunchRetryView); the login goes on meanwhile.
    static constexpr int kServerAnswerWaitMs = 3000;
    // An automatic login that ended without the server's word is tried again by itself this long after it
    // ended, for as long as the launch picture waits (the panel's button tries at once; never two at once).
    static constexpr int kUnreachableRetryMs = 3000;
    // The launch picture's word that the server cannot be reached, or nullptr.
    LaunchRetryView* launchRetryView() const { return m_retryView; }
    const LaunchChain& launchChain() const { return m_chain; }

    // Makes the token re-login of the login flow; without a factory a stored session cannot log in again
    // at launch and the splash simply goes.
    using AutoLoginFactory = std::function<AutoLogin*(QObject* parent)>;
    static void setAutoLoginFactory(AutoLoginFactory factory);

    // The payment SDKs' URL handling (by default the SDKs of src/sdk). alipayProcessOrder hands the result
    // dictionary of an Alipay return to its callback; wechatHandleOpenURL answers whether WeChat took the URL
    // (its responses come back through onResp). Without them such URLs are accepted and dropped. The
    // delegate made last is the handler of kit::Application's links (openURL).
    std::function<void(const QUrl&, std::function<void(const QVariantMap&)>)> alipayProcessOrder;
    std::function<bool(const QUrl&, AppDelegate*)> wechatHandleOpenURL;

    // The value of an own-scheme URL that goes under "ShareLiveNotice": the first query item's value, when
    // it is a plain live id (letters, digits, "_" or "-"); empty otherwise.
    static QString shareLiveIdFromURL(const QUrl& url);

private:
    bool launchBody(const QVariantMap& launchOptions);
    void dismissSplash();
    // The automatic login with the session stored now (the launch's, or the one a login of this launch left).
    void startAutomaticLogin();
    // The automatic login has ended: the panel and the wait go.
    void automaticLoginEnded();
    // The server gave no answer in time or could not be reached: the launch picture says so.
    void showServerUnreachable();
    // The next automatic login, kUnreachableRetryMs after one ended without the server's word.
    void retryLater();
    // The login screen as the root when the empty screen that waited under the launch picture is still it.
    void showLoginInPlaceOfWaitingScreen();
    void connectPlatformCallbacks();

    LaunchChain m_chain;
    std::unique_ptr<kit::Window> m_window;
    QPointer<SplashView> m_splash;
    QPointer<AutoLogin> m_loginSceneModel;
    QPointer<LaunchRetryView> m_retryView;
    // The empty screen under the launch picture while a stored session logs in again.
    QPointer<kit::ViewController> m_waitingScreen;
    // An automatic login is under way (started, no outcome yet).
    bool m_automaticLoginRunning = false;
    // The clock's call that tries the automatic login again (0: none pending).
    int m_retryLater = 0;
    bool m_platformConnected = false;
    bool m_developerMenu = false;
};
