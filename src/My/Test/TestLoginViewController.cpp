/*
 * Debug login menu. Its rows build LoginSceneModel or UserSceneModel requests and start them, then
 * pass each model to setModel, which keeps only the newest one alive. The server switch repoints
 * both request bases, stores the choice, drops the old session and retitles the screen. The
 * simulated QQ login keeps its uid in user defaults, so repeated taps sign in the same account
 * until clearLoginData removes that uid.
 */
#include "My/Test/TestLoginViewController.h"

#include "App/DataCenter.h"
#include "App/GuideViewController.h"
#include "App/SceneMap.h"
#include "Http/HTTPLoginRequest.h"
#include "Http/LoginSceneModel.h"
#include "Http/UserInfoRequest.h"
#include "Http/UserSceneModel.h"
#include "Login/Model/LoginModel.h"
#include "My/GeneralWebViewController.h"
#include "My/Test/DevSettings.h"
#include "Utils/HMTool.h"
#include "Utils/Tools.h"

#include "kit/UserDefaults.h"
#include "sdk/SocialLogin.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace TestLoginViewControllerDetail {

// Page type handed to the general web screen by the live-guide row, together with openForGame.
constexpr int kGameHelpPage = 17;

} // namespace TestLoginViewControllerDetail

TestLoginViewController::TestLoginViewController(QObject* parent) : TestMenuViewController(parent) {}

LoginSceneModel* TestLoginViewController::sceneModel()
{
    // The QPointer turns null if the model is destroyed elsewhere, and the next call then makes a
    // new one. The configuration row reuses this one model on every tap.
    if (!m_sceneModel)
        m_sceneModel = KXSceneModel::SceneModel<LoginSceneModel>(this);
    return m_sceneModel;
}

void TestLoginViewController::setModel(KXSceneModel* model)
{
    // deleteLater frees the previous model only once control is back in the event loop, so a model
    // that is still delivering a result is not deleted under itself. After this, only the newest
    // model stays alive.
    if (m_model)
        m_model->deleteLater();
    m_model = model;
}

void TestLoginViewController::switchTitle(bool testServer)
{
    setTitle(testServer ? QStringLiteral("测试服务器") : QStringLiteral("正式服务器"));
}

void TestLoginViewController::loginWithType(int type, const QString&)
{
    // Type 1 maps to QQFamily and 3 to SinaWeibo. Every other value, including the 2 passed by the
    // WeChat row, maps to WechatFamily. The name argument is not read.
    const int platform = type == 1   ? sdk::SocialLogin::QQFamily
                         : type == 3 ? sdk::SocialLogin::SinaWeibo
                                     : sdk::SocialLogin::WechatFamily;
    // The callback is empty, so the state, user and message that come back are discarded.
    sdk::SocialLogin::shared().getUserInfo(platform, [](sdk::SocialLogin::State, const sdk::SocialLogin::User&,
                                                        const QString&) {});
}

void TestLoginViewController::loginWithQQ(const QString& uid)
{
    QString qqUid = uid;
    // Only the default (empty) uid reads and rewrites the stored one. An explicit uid, such as the
    // anchor's, is sent without being stored, so it does not replace the simulated account.
    if (qqUid.isEmpty()) {
        kit::UserDefaults& defaults = kit::UserDefaults::standard();
        qqUid = defaults.stringForKey(kQQUidKey);
        if (qqUid.isEmpty())
            qqUid = Tools::getNewUUID();
        defaults.setObject(qqUid, kQQUidKey);
        defaults.synchronize();
    }
    // Each tap makes a new scene model. The ID and token go out empty, and the uid plus the
    // phone's name travel as compact JSON in the last argument.
    auto* login = KXSceneModel::SceneModel<LoginSceneModel>(this);
    const QJsonObject data{{QStringLiteral("uid"), qqUid}, {QStringLiteral("nickname"), Tools::getPhoneName()}};
    login->loginRequest->setID(QString(), QString(), HTTPLoginType::QQ,
                               QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact)));
    login->loginRequest->startRequest();
    // Keeps this request's model alive until the next login or user-information row replaces it.
    setModel(login);
}

void TestLoginViewController::clearLoginData()
{
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    // Without the stored uid, the next simulated login makes a new UUID, and that is how the "new
    // QQ login" row gets a fresh account.
    defaults.removeObject(kQQUidKey);
    defaults.synchronize();
    DataCenter::sharedInstance()->clearLogin();
    DataCenter::sharedInstance()->clearConfig();
}

void TestLoginViewController::switchServer(bool production)
{
    // Both request bases are switched before the session is cleared. The session and configuration
    // belong to the previous server and would otherwise be sent to the new one.
    KXBaseRequest::switchServer(production);
    HMTool::switchServerForMy(production);
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    defaults.setObject(production ? 0 : 1, kServerKey);
    defaults.synchronize();
    DataCenter::sharedInstance()->clearLogin();
    DataCenter::sharedInstance()->clearConfig();
    // switchTitle takes "is test server", so the flag is inverted: production true gives "正式服务器".
    switchTitle(!production);
}

void TestLoginViewController::viewDidLoad()
{
    namespace D = TestLoginViewControllerDetail;
    // The base load must run first: it creates the table that the rows below are added to.
    TestMenuViewController::viewDidLoad();
    // The launch always starts on the production server, so the title follows the server in use rather
    // than the last choice stored here.
    switchTitle(!KXBaseRequest::isProductionServer());

    using Menu = TestLoginViewController;
    addSection(QStringLiteral("界面"));
    addRow<Menu>(QStringLiteral("前往登录界面"), [](Menu*) { navigationPush(SceneMap::loginScene()); });
    addRow<Menu>(QStringLiteral("引导页测试"), [](Menu*) {
        kit::ViewController* guide = SceneMap::GuideScene();
        // If the scene is not a GuideViewController, it is still pushed, just without the five
        // images.
        if (auto* pages = qobject_cast<GuideViewController*>(guide))
            pages->setImageArray({QStringLiteral("guide-1"), QStringLiteral("guide-2"), QStringLiteral("guide-3"),
                                  QStringLiteral("guide-4"), QStringLiteral("guide-5")});
        navigationPush(guide);
    });
    addRow<Menu>(QStringLiteral("直播引导页测试"), [](Menu*) {
        kit::ViewController* page = SceneMap::GeneralWebScene();
        if (auto* web = qobject_cast<GeneralWebViewController*>(page)) {
            // As with the guide row, a scene of another class is pushed unchanged.
            web->type = D::kGameHelpPage;
            web->openForGame = true;
        }
        navigationPush(page);
    });
    // Only the integer picks the platform; the string is only a label.
    addRow<Menu>(QStringLiteral("登录微信"), [](Menu* menu) { menu->loginWithType(2, QStringLiteral("微信")); });
    addRow<Menu>(QStringLiteral("登录QQ"), [](Menu* menu) { menu->loginWithType(1, QStringLiteral("QQ")); });
    addRow<Menu>(QStringLiteral("登录微博"), [](Menu* menu) { menu->loginWithType(3, QStringLiteral("微博")); });

    addSection(QStringLiteral("设置"));
    addRow<Menu>(QStringLiteral("切换正式服务器"), [](Menu* menu) { menu->switchServer(true); });
    addRow<Menu>(QStringLiteral("切换测试服务器"), [](Menu* menu) { menu->switchServer(false); });

    addSection(QStringLiteral("登陆"));
    addRow<Menu>(QStringLiteral("模拟QQ登录"), [](Menu* menu) { menu->loginWithQQ(); });
    // Clearing first removes the stored uid, so loginWithQQ generates and stores a new UUID.
    addRow<Menu>(QStringLiteral("模拟新QQ登录"), [](Menu* menu) {
        menu->clearLoginData();
        menu->loginWithQQ();
    });
    addRow<Menu>(QStringLiteral("主播1登录"), [](Menu* menu) {
        // An empty setting falls through to the stored simulated uid, not to the anchor account.
        menu->loginWithQQ(DevSettings::string(QStringLiteral("login.anchorQQUid")));
    });
    addRow<Menu>(QStringLiteral("快速登录"), [](Menu* menu) {
        // With no session, an empty ID and token are still sent as a token login.
        const LoginModel* session = DataCenter::sharedInstance()->loginModel();
        auto* login = KXSceneModel::SceneModel<LoginSceneModel>(menu);
        login->loginRequest->setID(session ? session->ID : QString(), session ? session->token : QString(),
                                   HTTPLoginType::Token, QString());
        login->loginRequest->startRequest();
        menu->setModel(login);
    });
    addRow<Menu>(QStringLiteral("清空登录信息"), [](Menu* menu) { menu->clearLoginData(); });

    addSection(QStringLiteral("接口"));
    addRow<Menu>(QStringLiteral("获取自己的用户信息"), [](Menu* menu) {
        auto* user = KXSceneModel::SceneModel<UserSceneModel>(menu);
        user->requestUserInfoWithUserId(QString());
        menu->setModel(user);
    });
    // Goes through the kept sceneModel rather than setModel, so it does not replace the model of
    // the last login.
    addRow<Menu>(QStringLiteral("获取配置信息"), [](Menu* menu) { menu->sceneModel()->requestConfigList(); });
}
