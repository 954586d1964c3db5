#pragma once
#include "Http/KXSceneModel.h"
#include "kit/Observable.h"

#include <QPointer>

class ConfigRequest;
class GetCodeRequest;
class HTTPLoginRequest;
class LoginModel;

// The login chain: the login request, whose reply becomes the session of the installed SessionProvider
// (the data centre), then the configuration request, whose reply becomes its configuration. The outcome is told through loginSucceed
// (the configuration has arrived, or was not modified) and loginFailed (any failure of either request,
// a login reply without a session among them); both are only ever set to true, each end of a chain sets one.
// Replies with code 200 of its requests are stored (the session and configuration that the next launch
// restores).
//
// Callers fill loginRequest (setID with type 0 and the stored session, type 1-3 and the social platform's
// user record, or setPhone after an SMS code was asked through getCodeRequest) and activate it.
//
// Every login that succeeded is also announced to the whole application (kLoginDidSucceedNotification, no
// object) as soon as its session is stored: whatever waits for a live session can go on with it.
class LoginSceneModel : public KXSceneModel {
    Q_OBJECT
public:
    static inline const QString kLoginDidSucceedNotification = QStringLiteral("LoginSceneModelLoginDidSucceed");

    using KXSceneModel::KXSceneModel;
    void loadSceneModel() override;

    // Sends the configuration request with the current session token (made at the first call and kept);
    // run by the chain after a successful login.
    void requestConfigList();

    HTTPLoginRequest* loginRequest = nullptr;
    GetCodeRequest* getCodeRequest = nullptr;
    ConfigRequest* configRequest = nullptr;
    // The session record of the last successful login (held by the session store).
    QPointer<LoginModel> loginModel;
    kit::Observable<bool> loginSucceed;
    kit::Observable<bool> loginFailed;

private:
    void loginDidSucceed();
    void configStateChanged();
};
