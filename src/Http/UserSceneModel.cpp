/*
 * Fetches a user record and publishes it. Requests go out through the scene's no-cache action, and
 * the state observer passes each successful reply to replyArrived. replyArrived maps an object
 * reply into a new UserInfo and hands it to the session when its non-empty member_id matches the
 * session ID. It then sets userInfo.
 */
#include "Http/UserSceneModel.h"

#include "Http/UserInfoRequest.h"
#include "Login/Model/LoginModel.h"
#include "Utils/SessionProvider.h"

#include "kit/ModelMapping.h"

void UserSceneModel::loadSceneModel()
{
    KXSceneModel::loadSceneModel();
    QPointer<UserSceneModel> self(this);
    userInfoRequest = KXBaseRequest::RequestWithBlock<UserInfoRequest>(
        [self](KXBaseRequest* request) {
            if (self)
                self->SEND_NO_CACHE_ACTION(request);
        },
        this);
    userInfoRequest->state.observe(this, [this](const QString&) {
        if (userInfoRequest->succeed())
            replyArrived();
    });
}

void UserSceneModel::requestUserInfoWithUserId(const QString& userId)
{
    userInfoRequest->setID(userId);
    userInfoRequest->startRequest();
}

void UserSceneModel::requestMyInfo()
{
    // An empty, not null, id, so setID still sends user_id, empty.
    requestUserInfoWithUserId(QStringLiteral(""));
}

void UserSceneModel::replyArrived()
{
    const QJsonValue value = userInfoRequest->getContent();
    if (!value.isObject())
        return;
    auto* record = kit::ModelMapping::create<UserInfo>(value.toObject(), this);
    UserInfo* previous = userInfo.get();
    LoginModel* session = SessionProvider::session();
    // The session takes its own user's record over; the previous one it held goes with it.
    if (session && !record->member_id().isEmpty() && record->member_id() == session->ID)
        session->setUserInfo(record);
    userInfo = record;
    // The previous record is deleted only while this scene is still its parent; one reparented
    // elsewhere is left alone.
    if (previous && previous->parent() == this)
        previous->deleteLater();
}
