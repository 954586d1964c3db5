/*
 * Builds the social login screen: the phone login button, a hint label and one button for each
 * kButtons entry, hidden when its platform is not installed. Loading also schedules the end of the
 * stored session and starts watching the login model. A social button asks the SDK for the user;
 * on success, its data goes out through the model's login request. Layout centres the visible
 * social buttons below the phone button.
 */
#include "Login/LoginViewController.h"

#include "Utils/AppColor.h"
#include "App/DataCenter.h"
#include "App/KXMainButton.h"
#include "App/SceneMap.h"
#include "Http/HTTPLoginRequest.h"
#include "Http/LoginSceneModel.h"
#include "Login/RegViewController.h"
#include "Login/ZVLoginButton.h"
#include "Service/ServiceClientManager.h"
#include "sdk/SocialLogin.h"

#include "kit/Clock.h"
#include "kit/Font.h"
#include "kit/Hud.h"
#include "kit/ImageCache.h"
#include "kit/Label.h"
#include "kit/NavigationController.h"
#include "kit/Window.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace LoginViewControllerDetail {

// One social platform: the button's tag, the SDK platform, the login type sent to the server, and
// the picture name.
struct SocialButton {
    int tag;
    int platform;
    HTTPLoginType type;
    const char* image;
};

const SocialButton kButtons[] = {
    {LoginViewController::kQQTag, sdk::SocialLogin::QQFamily, HTTPLoginType::QQ, "login-qq"},
    {LoginViewController::kWeixinTag, sdk::SocialLogin::WechatFamily, HTTPLoginType::WeChat, "login-wechat"},
    {LoginViewController::kWeiboTag, sdk::SocialLogin::SinaWeibo, HTTPLoginType::Weibo, "login-weibo"},
};

// A linear search that returns null for a tag not in the table, which loginBtnAction treats as no
// action.
const SocialButton* buttonForTag(int tag)
{
    for (const SocialButton& b : kButtons)
        if (b.tag == tag)
            return &b;
    return nullptr;
}

constexpr qreal kSocialSide = 60;
constexpr qreal kSocialGap = 40;

} // namespace LoginViewControllerDetail

LoginViewController::LoginViewController(QObject* parent)
    : LoginBaseViewController(parent)
{
}

LoginViewController::~LoginViewController() = default;

// The uid is added only when rawData has none, so rawData's own "uid" wins. For example,
// {"openid":"x"} with uid "42" gives {"openid":"x","uid":"42"}, and an empty map gives
// {"uid":"42"}.
QString LoginViewController::loginDataForUser(const QString& uid, const QVariantMap& rawData)
{
    QVariantMap data = rawData;
    if (!data.contains(QStringLiteral("uid")))
        data.insert(QStringLiteral("uid"), uid);
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(data)).toJson(QJsonDocument::Compact));
}

void LoginViewController::viewDidLoad()
{
    namespace D = LoginViewControllerDetail;
    QStringList pictures;
    for (const D::SocialButton& entry : D::kButtons)
        pictures << QString::fromLatin1(entry.image);
    // At the screen's pixel ratio, so the frames copy them as they are (LoginBaseViewController::viewDidLoad).
    kit::ImageCache::preloadNamed(pictures, kit::Window::shownPixelRatio());
    // The social pictures are queued before the base class queues the background pictures, so all
    // of them load together.
    LoginBaseViewController::viewDidLoad();

    m_phoneBtn = new KXMainButton(QRectF(0, 0, 260, 44), view());
    m_phoneBtn->setTitle(kPhoneLoginTitle);
    m_phoneBtn->titleLabel()->setFont(kit::Font::systemFont(17));
    m_phoneBtn->setupDefaultColor();
    m_phoneBtn->setupDefaultCorner();
    // Every callback captures a QPointer, so a click that arrives after the screen is gone does
    // nothing.
    QPointer<LoginViewController> self(this);
    m_phoneBtn->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (self)
            self->toPhoneLogin();
    }, this);

    auto* otherWays = new kit::Label(QRectF(0, 0, 200, 20), view());
    otherWays->setText(kOtherWaysTitle);
    otherWays->setFont(kit::Font::systemFont(13));
    otherWays->setTextColor(AppColor::loginHintColor());
    otherWays->setTextAlignment(kit::TextAlignment::Center);
    m_otherWays = otherWays;

    sdk::SocialLogin& social = sdk::SocialLogin::shared();
    for (const D::SocialButton& entry : D::kButtons) {
        auto* button = new ZVLoginButton(QRectF(0, 0, D::kSocialSide, D::kSocialSide), view());
        button->setTag(entry.tag);
        button->setImage(kit::ImageCache::imageNamed(QString::fromLatin1(entry.image)));
        button->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button* sender) {
            if (self)
                self->loginBtnAction(sender);
        }, this);
        // Visibility is decided once, at load; viewDidLayoutSubviews lays out only the buttons
        // left visible here.
        button->setHidden(!social.isInstalled(entry.platform));
        // Any tag other than QQ's and WeChat's is taken as Weibo's, which matches the three-entry
        // table.
        if (entry.tag == kQQTag)
            m_QQbtn = button;
        else if (entry.tag == kWeixinTag)
            m_weixinBtn = button;
        else
            m_weiboBtn = button;
    }

    endPreviousSession();
    handleLoginObserve();
}

void LoginViewController::endPreviousSession()
{
    // The window loads its root screen's view at once, before the launch has read the stored session for
    // its automatic login; the session ends on the next turn of the run loop, after that decision.
    kit::Clock::shared().afterDelay(this, 0, [] {
        DataCenter::sharedInstance()->clearLogin();
        ServiceClientManager::purgeInstance();
    });
}

void LoginViewController::handleLoginObserve()
{
    observeLoginSucceed();
    QPointer<LoginViewController> self(this);
    // A failure only hides the progress; success is handled by observeLoginSucceed in the base
    // class.
    loginSceneModel()->loginFailed.observe(this, [self](bool failed) {
        if (failed && self)
            kit::Hud::hideFor(self->view());
    });
}

void LoginViewController::viewWillAppear(bool animated)
{
    LoginBaseViewController::viewWillAppear(animated);
    // Runs each time the screen appears, not only when the navigation is built.
    if (kit::NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(true, false);
}

void LoginViewController::viewDidLayoutSubviews()
{
    LoginBaseViewController::viewDidLayoutSubviews();
    namespace D = LoginViewControllerDetail;
    const QRectF b = view()->bounds();
    // For a 375-wide view with three visible buttons, rowWidth = 3*60 + 2*40 = 260, so the buttons
    // start at x = 57.5, 157.5 and 257.5. With none, rowWidth is 0 (qMax clamps -1) and the hint
    // hides.
    const qreal top = b.height() * 0.6;
    m_phoneBtn->setFrame(QRectF((b.width() - 260) / 2, top, 260, 44));
    // The hint sits 30 points below the phone button's bottom, and the social row starts at top +
    // 106, 12 points below the hint.
    m_otherWays->setFrame(QRectF(0, top + 74, b.width(), 20));

    // The installed platforms side by side, centred.
    QList<ZVLoginButton*> shown;
    for (ZVLoginButton* button : {m_QQbtn.data(), m_weixinBtn.data(), m_weiboBtn.data()})
        if (button && !button->isHidden())
            shown << button;
    m_otherWays->setHidden(shown.isEmpty());
    const qreal rowWidth = shown.size() * D::kSocialSide + qMax(0, int(shown.size()) - 1) * D::kSocialGap;
    qreal x = (b.width() - rowWidth) / 2;
    for (ZVLoginButton* button : shown) {
        button->setFrame(QRectF(x, top + 106, D::kSocialSide, D::kSocialSide));
        x += D::kSocialSide + D::kSocialGap;
    }
}

void LoginViewController::toPhoneLogin()
{
    if (kit::NavigationController* nav = navigationController())
        nav->pushViewController(new RegViewController, true);
}

void LoginViewController::loginBtnAction(kit::Button* sender)
{
    const LoginViewControllerDetail::SocialButton* entry =
        sender ? LoginViewControllerDetail::buttonForTag(sender->tag()) : nullptr;
    // A null sender or a tag not in the table starts nothing.
    if (!entry)
        return;
    const HTTPLoginType type = entry->type;
    QPointer<LoginViewController> self(this);
    sdk::SocialLogin::shared().getUserInfo(
        entry->platform, [self, type](sdk::SocialLogin::State state, const sdk::SocialLogin::User& user, const QString&) {
            // Only a granted authorisation goes on; a failed or cancelled one changes nothing.
            if (!self || state != sdk::SocialLogin::Success)
                return;
            // The progress stays up until the loginSucceed or loginFailed observer hides it.
            kit::Hud::show(self->view(), QString());
            HTTPLoginRequest* request = self->loginSceneModel()->loginRequest;
            request->setID(QString(), QString(), type, loginDataForUser(user.uid, user.rawData));
            request->setRequestNeedActive(true);
        });
}
