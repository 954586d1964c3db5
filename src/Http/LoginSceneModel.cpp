#include "Http/LoginSceneModel.h"

#include "App/AutoLogin.h"
#include "App/DataCenter.h"
#include "App/Model/ConfigModel.h"
#include "Http/ConfigRequest.h"
#include "Http/GetCodeRequest.h"
#include "Http/HTTPLoginRequest.h"
#include "Login/Model/LoginModel.h"
#include "Utils/KXLogger.h"
#include "Utils/TalkingDataTracking.h"

#include "kit/ModelMapping.h"

namespace LoginSceneModelDetail {

// The token re-login of the launch on a scene model of its own.
class TokenAutoLogin : public AutoLogin {
public:
    explicit TokenAutoLogin(QObject* parent) : AutoLogin(parent)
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
    void start(const QString& ID, const QString& token) override
    {
        m_model->loginRequest->setID(ID, token, HTTPLoginType::Token, QString());
        m_model->loginRequest->setRequestNeedActive(true);
    }

private:
    LoginSceneModel* m_model = nullptr;
};

} // namespace LoginSceneModelDetail

AutoLogin* LoginSceneModel::autoLogin(QObject* parent)
{
    return new LoginSceneModelDetail::TokenAutoLogin(parent);
}

void LoginSceneModel::loadSceneModel()
{
    KXSceneModel::loadSceneModel();
    useCache();
    loginSucceed = false;
    loginFailed = false;

    QPointer<LoginSceneModel> self(this);
    auto sendNoCache = [self](KXBaseRequest* request) {
        if (self)
            self->SEND_NO_CACHE_ACTION(request);
    };
    loginRequest = KXBaseRequest::RequestWithBlock<HTTPLoginRequest>(sendNoCache, this);
    getCodeRequest = KXBaseRequest::RequestWithBlock<GetCodeRequest>(sendNoCache, this);

    loginRequest->state.observe(this, [this](const QString&) {
        if (loginRequest->failed())
            loginFailed = true;
        else if (loginRequest->succeed())
            loginDidSucceed();
    });
}

void LoginSceneModel::loginDidSucceed()
{
    const QJsonValue value = loginRequest->getContent();
    LoginModel* record = value.isObject() ? kit::ModelMapping::create<LoginModel>(value.toObject()) : nullptr;
    // A reply without a session is a failed login: the launch and the login screen must hear an end.
    if (!record || record->token.isEmpty()) {
        delete record;
        KXLogger::error(QStringLiteral("Login | login reply without a session | url: %1").arg(loginRequest->url.path()));
        loginFailed = true;
        return;
    }
    loginModel = record;
    DataCenter* dataCenter = DataCenter::sharedInstance();
    dataCenter->setLoginModel(record);
    requestConfigList();
    TalkingDataTracking::logUser(record->ID, record->userInfo() && record->userInfo()->member_isnew());
    dataCenter->registePushHub();
}

void LoginSceneModel::requestConfigList()
{
    if (!configRequest) {
        QPointer<LoginSceneModel> self(this);
        configRequest = KXBaseRequest::RequestWithBlock<ConfigRequest>(
            [self](KXBaseRequest* request) {
                if (self)
                    self->SEND_NO_CACHE_ACTION(request);
            },
            this);
        configRequest->loadCache();
        configRequest->setRequestNeedActive(true);
        configRequest->state.observe(this, [this](const QString&) { configStateChanged(); });
        return;
    }
    // A later login may carry a new session: the request goes with the token of now.
    configRequest->refreshToken();
    configRequest->setRequestNeedActive(true);
}

void LoginSceneModel::configStateChanged()
{
    if (configRequest->failed()) {
        if (requestNotModified(configRequest))
            loginSucceed = true;  // the data centre holds the configuration restored at launch
        else
            loginFailed = true;
    } else if (configRequest->succeed()) {
        const QJsonValue value = configRequest->getContent();
        if (value.isObject())
            DataCenter::sharedInstance()->setConfigModel(kit::ModelMapping::create<ConfigModel>(value.toObject()));
        loginSucceed = true;
    }
}
