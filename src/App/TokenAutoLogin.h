#pragma once
#include "App/AutoLogin.h"

class LoginSceneModel;

// The token re-login of the launch on a login scene model of its own: the default of
// AppDelegate::setAutoLoginFactory.
class TokenAutoLogin : public AutoLogin {
    Q_OBJECT
public:
    explicit TokenAutoLogin(QObject* parent = nullptr);
    // A new one, as an AppDelegate::AutoLoginFactory.
    static AutoLogin* create(QObject* parent);

    void start(const QString& ID, const QString& token) override;

private:
    // The chain's last failure was one without the server's word (AutoLogin::unreachable).
    bool endedWithoutAnswer() const;

    LoginSceneModel* m_model = nullptr;
};
