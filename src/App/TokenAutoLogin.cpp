/*
 * Logs in again with a saved token through a LoginSceneModel of its own and maps the outcome onto
 * the AutoLogin callbacks. start puts ID and token on the model's login request and flags it as
 * needing to run. The observations set up in the constructor then call succeeded, failed or
 * unreachable, each only when it is set.
 */
#include "App/TokenAutoLogin.h"

#include "Http/ConfigRequest.h"
#include "Http/HTTPLoginRequest.h"
#include "Http/LoginSceneModel.h"

TokenAutoLogin::TokenAutoLogin(QObject* parent) : AutoLogin(parent)
{
    m_model = KXSceneModel::SceneModel<LoginSceneModel>(this);
    m_model->loginSucceed.observe(this, [this](bool done) {
        // Only a true value counts; an unset callback is simply skipped.
        if (done && succeeded)
            succeeded();
    });
    m_model->loginFailed.observe(this, [this](bool done) {
        if (!done)
            return;
        // Example: the login reply came back successful but the configuration request failed with
        // error.isError set, so unreachable runs instead of failed.
        if (endedWithoutAnswer()) {
            if (unreachable)
                unreachable();
        } else if (failed) {
            failed();
        }
    });
}

bool TokenAutoLogin::endedWithoutAnswer() const
{
    // The login request's transport failed, or it succeeded and the configuration request's did.
    const auto noAnswer = [](const KXBaseRequest* request) {
        return request && request->failed() && request->error.isError;
    };
    const HTTPLoginRequest* login = m_model->loginRequest;
    return noAnswer(login) || (login && login->succeed() && noAnswer(m_model->configRequest));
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
