/*
 * Runs the login flow: a login request, then a config request, each sent without a stored copy. A
 * login reply with a session token goes to the session store, or is parented here when there is no
 * store, and starts the config request. A reply without a token ends the login as failed. The
 * config reply, or a "not modified" answer, marks the login succeeded; any other config failure
 * marks it failed.
 */
#include "Http/LoginSceneModel.h"

#include "App/Model/ConfigModel.h"
#include "Http/ConfigRequest.h"
#include "Http/GetCodeRequest.h"
#include "Http/HTTPLoginRequest.h"
#include "Login/Model/LoginModel.h"
#include "Utils/KXLogger.h"
#include "Utils/SessionProvider.h"
#include "Utils/TalkingDataTracking.h"

#include "kit/ModelMapping.h"
#include "kit/NotificationCenter.h"

void LoginSceneModel::loadSceneModel()
{
    KXSceneModel::loadSceneModel();
    // Replies with code 200 of requests sent here are stored under their keys.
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

    // A failed login ends the flow here; a successful one goes on to parsing.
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
    SessionProvider* store = SessionProvider::current();
    // Without a session store, this model owns the record through its parent.
    if (store)
        store->setLoginModel(record);
    else
        record->setParent(this);
    requestConfigList();
    TalkingDataTracking::logUser(record->ID, record->userInfo() && record->userInfo()->member_isnew());
    // Push registration and the success notification both need a session store.
    if (store) {
        store->registePushHub();
        kit::NotificationCenter::defaultCenter().post(kLoginDidSucceedNotification);
    }
}

void LoginSceneModel::requestConfigList()
{
    // The first call makes the config request, calls loadCache() on it and activates it; later
    // calls refresh its token and activate it again.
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
            loginSucceed = true;  // the session store holds the configuration restored at launch
        else
            loginFailed = true;
    } else if (configRequest->succeed()) {
        const QJsonValue value = configRequest->getContent();
        SessionProvider* store = SessionProvider::current();
        // Without an object value or a store nothing is saved, yet the login still counts as
        // succeeded.
        if (value.isObject() && store)
            store->setConfigModel(kit::ModelMapping::create<ConfigModel>(value.toObject()));
        loginSucceed = true;
    }
}
