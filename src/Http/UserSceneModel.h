#pragma once
#include "Http/KXSceneModel.h"
#include "Login/Model/UserInfo.h"
#include "kit/Observable.h"

#include <QPointer>

class UserInfoRequest;

// One user's record. Each successful reply becomes a new userInfo; when it is the session user's own
// record it also replaces the session's user record, so everything that follows the session's user
// (balance, keys, counts) sees the fresh values. Failures change nothing; observe userInfoRequest->state.
class UserSceneModel : public KXSceneModel {
    Q_OBJECT
public:
    using KXSceneModel::KXSceneModel;
    void loadSceneModel() override;

    void requestUserInfoWithUserId(const QString& userId);
    // The caller's own record (an empty `user_id`).
    void requestMyInfo();

    UserInfoRequest* userInfoRequest = nullptr;
    kit::Observable<QPointer<UserInfo>> userInfo;

private:
    void replyArrived();
};
