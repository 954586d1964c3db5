#pragma once
#include "App/KXMainButton.h"
#include "Login/LoginBaseViewController.h"
#include "Login/ZVLoginButton.h"

#include <QPointer>
#include <QVariantMap>

class LoginSceneModel;

// The social login screen, root of the login navigation: one button each for QQ (tag 100), WeChat (101)
// and Weibo (102), hidden when the platform's application is not installed, and the way to the phone
// login. Loading it ends any previous session and drops the game-server link. A confirmed platform
// account is sent as the login's user data; a successful login makes the main tab bar the window's root.
class LoginViewController : public LoginBaseViewController {
    Q_OBJECT
public:
    static inline const QString kPhoneLoginTitle = QStringLiteral("手机号登录");
    static inline const QString kOtherWaysTitle = QStringLiteral("其他登录方式");
    static constexpr int kQQTag = 100;
    static constexpr int kWeixinTag = 101;
    static constexpr int kWeiboTag = 102;

    Q_INVOKABLE explicit LoginViewController(QObject* parent = nullptr);
    ~LoginViewController() override;

    ZVLoginButton* QQbtn() const { return m_QQbtn; }
    ZVLoginButton* weixinBtn() const { return m_weixinBtn; }
    ZVLoginButton* weiboBtn() const { return m_weiboBtn; }
    KXMainButton* phoneBtn() const { return m_phoneBtn; }

    // The social buttons' action: the sender's tag chooses the platform.
    void loginBtnAction(kit::Button* sender);
    // Opens the phone login screen.
    void toPhoneLogin();

    // The login data sent for a platform account: its raw data, with "uid" added when it has none.
    static QString loginDataForUser(const QString& uid, const QVariantMap& rawData);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void handleLoginObserve();
    void endPreviousSession();

    QPointer<ZVLoginButton> m_QQbtn;
    QPointer<ZVLoginButton> m_weixinBtn;
    QPointer<ZVLoginButton> m_weiboBtn;
    QPointer<KXMainButton> m_phoneBtn;
    QPointer<kit::View> m_otherWays;
};
