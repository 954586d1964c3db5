#pragma once
#include "Http/LoginSceneModel.h"
#include "My/Test/TestMenuViewController.h"

#include <QPointer>

// Login by hand: switches the API between the production and the test server, opens the login, guide and
// game-help screens, starts social logins, simulates QQ logins of test accounts and a token login, clears the
// stored login, and fetches the user's information and the configuration. The title names the server the
// requests go to.
class TestLoginViewController : public TestMenuViewController {
    Q_OBJECT
public:
    // User-defaults keys: the last server chosen here (0 production, 1 test), and the simulated QQ uid.
    static inline const QString kServerKey = QStringLiteral("login_debug_saving_key");
    static inline const QString kQQUidKey = QStringLiteral("test_qq_uuid");

    Q_INVOKABLE explicit TestLoginViewController(QObject* parent = nullptr);

    // Made on first use and kept (the configuration row).
    LoginSceneModel* sceneModel();
    // The scene model of the last login or user-information row; it keeps that request alive.
    KXSceneModel* model() const { return m_model; }

    // "测试服务器" for true, "正式服务器" for false.
    void switchTitle(bool testServer);
    // A social platform's login (type 1 QQ, 3 Weibo, anything else WeChat); its outcome is not used.
    void loginWithType(int type, const QString& name);
    // The simulated QQ login: with no uid, the stored one (made and stored when there is none).
    void loginWithQQ(const QString& uid = QString());
    // Forgets the simulated QQ uid, the session and the configuration.
    void clearLoginData();
    // Points every request path at the production or the test server, remembers the choice, and drops the
    // session and configuration of the previous server.
    void switchServer(bool production);

protected:
    void viewDidLoad() override;

private:
    void setModel(KXSceneModel* model);

    QPointer<LoginSceneModel> m_sceneModel;
    QPointer<KXSceneModel> m_model;
};
