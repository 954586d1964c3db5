#include "App/TokenAutoLogin.h"

#include "Http/HTTPLoginRequest.h"
#include "Http/LoginSceneModel.h"

TokenAutoLogin::TokenAutoLogin(QObject* parent) : AutoLogin(parent)
{
    m_model = KXSceneModel::SceneModel<LoginSceneModel>(this);
    m_model->loginSucceed.observe(this, [this](bool done) {
        if (done && succeeded)
            succeeded();
    });
    m_model->loginFailed.observe(this, [this](bool done) {
        if (done && failed)
            failed();
    });
}

AutoLogin* TokenAutoLogin::create(QObject* parent)
{
    return new TokenAutoLogin(parent);
}

void TokenAutoLogin::start(const QString& ID, const QString& token)
{
    m_model->loginRequest->setID(ID, token, HTTPLoginType::Token, QString());
    m_model->loginRequest->setRequestNeedActive(true);
}
