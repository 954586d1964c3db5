#include "common/DevServerOptions.h"
#include "My/WalletFixture.h"

#include "App/AppDelegate.h"
#include "App/DataCenter.h"
#include "App/MessageAlertView.h"
#include "App/MessageBanner.h"
#include "App/Model/ConfigModel.h"
#include "Http/KXBaseRequest.h"
#include "Http/LoginSceneModel.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "My/ChongZhi/PendingChargeOrders.h"
#include "My/MyStoryboard.h"
#include "common/PrivateSettings.h"
#include "common/TestSupport.h"
#include "sdk/AlipayApp.h"
#include "sdk/AppStore.h"
#include "sdk/WeChatApp.h"

#include "kit/AlertView.h"
#include "kit/Clock.h"
#include "kit/Hud.h"
#include "kit/Label.h"
#include "kit/LayoutRegistry.h"
#include "kit/ModelMapping.h"
#include "kit/NavigationController.h"
#include "kit/NotificationCenter.h"
#include "kit/Settings.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace wallettest {

// Returns both strings empty when key generation fails. The private key is written unencrypted,
// with no cipher and no passphrase, into a memory BIO as PKCS#8 DER. The public key is the
// SubjectPublicKeyInfo DER from i2d_PUBKEY. Each is turned into one line of Base64.
TestKeys TestKeys::generate(int bits)
{
    TestKeys keys;
    EVP_PKEY* key = EVP_RSA_gen(unsigned(bits));
    if (!key)
        return keys;
    BIO* priv = BIO_new(BIO_s_mem());
    i2d_PKCS8PrivateKey_bio(priv, key, nullptr, nullptr, 0, nullptr, nullptr);
    BUF_MEM* mem = nullptr;
    BIO_get_mem_ptr(priv, &mem);
    keys.privateKey = QString::fromLatin1(QByteArray(mem->data, qsizetype(mem->length)).toBase64());
    BIO_free(priv);
    unsigned char* der = nullptr;
    // With der null, i2d_PUBKEY allocates the buffer itself, which is why it is released with
    // OPENSSL_free.
    const int length = i2d_PUBKEY(key, &der);
    keys.publicKey = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(der), length).toBase64());
    OPENSSL_free(der);
    EVP_PKEY_free(key);
    return keys;
}

void WalletFixture::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    const QVariantMap privateSettings = testsupport::privateSettingValues();
    ASSERT_FALSE(privateSettings.isEmpty()) << "scripts/make-private-settings made no settings";
    // Set before the server and the screens start, so no delayed step runs on real time.
    kit::Clock::shared().setManual(true);
    devserver::DevServer::Options options = testsupport::devServerOptions();
    options.openDemoLives = false;
    ASSERT_TRUE(m_server.start(options));
    kit::Settings& settings = kit::Settings::shared();
    const QJsonObject config = m_server.appConfig();
    const QString host = config.value("http").toObject().value("productionHost").toString();
    settings.setOverride("http.productionHost", host);
    settings.setOverride("http.testHost", host);
    settings.setOverride("storage.uploadUrl", QStringLiteral("http://%1/upload").arg(host));
    settings.setOverride("pay.wechat.notifyUrl", http()->apiBaseUrl() + "notify_wxpay");
    // Applied after the host overrides, so a private value for the same key takes their place.
    for (auto it = privateSettings.constBegin(); it != privateSettings.constEnd(); ++it)
        settings.setOverride(it.key(), it.value());
    settings.setOverride("social.installed", QStringList{"wechat"});
    // The payment applications pay without asking (tests script other outcomes).
    for (const char* app : {"alipay", "wechat", "store"})
        settings.setOverride(QStringLiteral("pay.%1.outcome").arg(QLatin1String(app)), QStringLiteral("pay"));
    KXBaseRequest::switchServer(true);

    m_alipay.emplace();
    m_wechat.emplace();
    m_store.emplace();
    (*m_store)->setAppStoreReceiptPath(m_dir.filePath("receipt"));
    // What the payment applications and the application keep in files, the test's own.
    (*m_alipay)->setNoticesPath(m_dir.filePath("alipay-notices.json"));
    (*m_wechat)->setNoticesPath(m_dir.filePath("wechat-notices.json"));
    // useStore hands back the file used until now, which TearDown puts back.
    m_ordersBefore = PendingChargeOrders::shared().useStore(m_dir.filePath("pending-orders.json"));
    m_delegate = std::make_unique<AppDelegate>();

    MyStoryboard::registerLayouts();
    m_window = std::make_unique<kit::Window>(kit::Window::kScreen375x667);
    m_window->makeKey();
}

void WalletFixture::TearDown()
{
    // The alert and the screens are closed first so that the settle below runs their dismissal
    // with the devserver still answering.
    if (kit::AlertView* alert = kit::AlertView::visibleAlert())
        alert->dismissWithClickedButtonIndex(0, false);
    if (m_window)
        m_window->setRootViewController(nullptr);
    settle(6000);
    m_window.reset();
    m_delegate.reset();
    PendingChargeOrders::shared().useStore(m_ordersBefore);
    DataCenter::sharedInstance()->setLoginModel(nullptr);
    DataCenter::sharedInstance()->setConfigModel(nullptr);
    kit::Settings::shared().clearOverrides();
    m_server.stop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_store.reset();
    m_wechat.reset();
    m_alipay.reset();
}

QString WalletFixture::privateValue(const QString& path)
{
    return testsupport::privateSettingValues().value(path).toString();
}

devserver::World::User& WalletFixture::signIn(const QString& phone)
{
    devserver::World::User* user = world()->userByPhone(phone);
    EXPECT_NE(user, nullptr);
    m_userId = user->id;
    // Each call opens a new session in the world, so an earlier token of the same user is left as
    // it stands in the world and only the data centre's record is replaced.
    auto* session = new LoginModel;
    session->ID = user->id;
    session->token = world()->openSession(user->id);
    session->res_url = world()->endpoints().resUrl;
    session->setUserInfo(kit::ModelMapping::create<UserInfo>(world()->userJson(*user, user), session));
    DataCenter::sharedInstance()->setLoginModel(session);
    DataCenter::sharedInstance()->setConfigModel(kit::ModelMapping::create<ConfigModel>(world()->configJson()));
    return *user;
}

devserver::World::User& WalletFixture::signInNew(const QString& nickname, bool anchor)
{
    // The counter lives across all tests of the process, so phones never repeat: the third call
    // makes "13700000003", the number padded to four digits with zeros.
    static int next = 0;
    const QString phone = QStringLiteral("1370000%1").arg(++next, 4, 10, QLatin1Char('0'));
    world()->addUser(phone, nickname, 1000, anchor);
    return signIn(phone);
}

devserver::World::User& WalletFixture::me()
{
    return *world()->user(m_userId);
}

// When pushed, a blank controller is the root and the screen goes on top of it, so the screen has
// something to go back to. The clock moves 1 ms after each step, and pending layouts run so that
// taps find their views in place.
kit::NavigationController* WalletFixture::open(kit::ViewController* screen, bool pushed)
{
    auto* navigation = new kit::NavigationController(pushed ? new kit::ViewController : screen);
    m_window->setRootViewController(navigation);
    kit::Clock::shared().advance(1);
    if (pushed) {
        navigation->pushViewController(screen, false);
        kit::Clock::shared().advance(1);
    }
    kit::View::layoutPendingViews();
    return navigation;
}

void WalletFixture::useScreen(const QSizeF& size)
{
    // The root is cleared and settled before the old window is destroyed, so its screens close
    // normally.
    m_window->setRootViewController(nullptr);
    settle(1000);
    m_window = std::make_unique<kit::Window>(size);
    m_window->makeKey();
}

void WalletFixture::relaunch()
{
    m_window->setRootViewController(nullptr);
    if (kit::AlertView* alert = kit::AlertView::visibleAlert())
        alert->dismissWithClickedButtonIndex(0, false);
    const QString alipayNotices = (*m_alipay)->noticesPath();
    const QString wechatNotices = (*m_wechat)->noticesPath();
    const QString receipt = (*m_store)->appStoreReceiptPath();
    m_alipay.reset();
    m_wechat.reset();
    m_store.reset();
    // The store is pointed again at the file it already uses, so what it holds comes from that
    // file only.
    PendingChargeOrders::shared().useStore(PendingChargeOrders::shared().storePath());
    m_alipay.emplace();
    m_wechat.emplace();
    m_store.emplace();
    (*m_alipay)->setNoticesPath(alipayNotices);
    (*m_wechat)->setNoticesPath(wechatNotices);
    (*m_store)->setAppStoreReceiptPath(receipt);
    AppDelegate::resumePaymentNotices();
}

void WalletFixture::announceLogin()
{
    kit::NotificationCenter::defaultCenter().post(LoginSceneModel::kLoginDidSucceedNotification);
}

kit::NavigationController* WalletFixture::nav() const
{
    return m_window ? qobject_cast<kit::NavigationController*>(m_window->rootViewController()) : nullptr;
}

void WalletFixture::tap(kit::View* view)
{
    ASSERT_NE(view, nullptr);
    kit::View::layoutPendingViews();
    // The view's centre is converted into window coordinates, because the window takes the tap.
    m_window->tap(view->convertPoint(view->boundsCenter(), m_window.get()));
    kit::Clock::shared().advance(1);
}

void WalletFixture::tapRepeatedly(kit::View* view, int times, qint64 gapMs)
{
    ASSERT_NE(view, nullptr);
    kit::View::layoutPendingViews();
    // Computed once, so taps keep hitting the same point even if the first tap moves or hides the
    // view.
    const QPointF point = view->convertPoint(view->boundsCenter(), m_window.get());
    for (int i = 0; i < times; ++i) {
        m_window->tap(point);
        QCoreApplication::processEvents();
        kit::Clock::shared().advance(gapMs);
    }
}

// The clock moves in 100 ms steps with events handled before each one, so the total is ms rounded
// up to a multiple of 100: settle(250) advances 300 ms.
void WalletFixture::settle(qint64 ms)
{
    for (qint64 done = 0; done < ms; done += 100) {
        QCoreApplication::processEvents();
        kit::Clock::shared().advance(100);
    }
}

bool WalletFixture::waitFor(const std::function<bool()>& pred, int timeoutMs)
{
    // Each poll advances the manual clock by 16 ms, so the application's timers fire while waiting
    // for a loopback reply; timeoutMs counts the real time of waitUntil.
    return testsupport::waitUntil(
        [&] {
            kit::Clock::shared().advance(16);
            return pred();
        },
        timeoutMs);
}

bool WalletFixture::waitForCalls(const QString& method, int count)
{
    // Counts recorded calls with at least rather than exactly, so extra calls also satisfy the
    // wait.
    return waitFor([&] { return callCount(method) >= count; });
}

int WalletFixture::callCount(const QString& method) const
{
    return int(http()->callsTo(method).size());
}

QJsonObject WalletFixture::lastParams(const QString& method) const
{
    const QList<devserver::HttpServer::CallRecord> calls = http()->callsTo(method);
    // An empty object when the method was never called.
    return calls.isEmpty() ? QJsonObject() : calls.last().params;
}

namespace WalletFixtureDetail {

// Walks the whole subtree depth first and records each banner as "title|subTitle", so banners with
// the same title but different subtitles stay apart.
void collectBanners(const kit::View* view, QStringList& titles)
{
    for (const kit::View* child : view->subviews()) {
        if (const auto* banner = qobject_cast<const MessageBanner*>(child))
            titles.append(banner->title() + u'|' + banner->subTitle());
        collectBanners(child, titles);
    }
}

// Pre-order search: a child that matches wins before anything inside it, and earlier siblings'
// subtrees are searched before later siblings.
template <class T>
T* findView(kit::View* view)
{
    for (kit::View* child : view->subviews()) {
        if (auto* found = qobject_cast<T*>(child))
            return found;
        if (T* deeper = findView<T>(child))
            return deeper;
    }
    return nullptr;
}

void collectLabels(const kit::View* view, QStringList& texts)
{
    for (const kit::View* child : view->subviews()) {
        if (const auto* label = qobject_cast<const kit::Label*>(child))
            texts.append(label->text());
        collectLabels(child, texts);
    }
}

} // namespace WalletFixtureDetail

MessageAlertView* WalletFixture::toolsAlert() const
{
    return m_window ? WalletFixtureDetail::findView<MessageAlertView>(m_window.get()) : nullptr;
}

QStringList WalletFixture::toolsAlertTexts() const
{
    QStringList texts;
    if (MessageAlertView* alert = toolsAlert())
        WalletFixtureDetail::collectLabels(alert, texts);
    return texts;
}

QStringList WalletFixture::bannerTitles() const
{
    QStringList titles;
    if (m_window)
        WalletFixtureDetail::collectBanners(m_window.get(), titles);
    // A banner reached twice, or two with the same title and subtitle, gives a single entry.
    titles.removeDuplicates();
    return titles;
}

QString WalletFixture::bannerTitle() const
{
    // Reads the application's single current banner, not the window tree, and returns only its
    // title, without the subtitle; it is empty when no banner is shown.
    return MessageBanner::current() ? MessageBanner::current()->title() : QString();
}

} // namespace wallettest
