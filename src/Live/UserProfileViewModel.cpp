/*
 * Loads user records and runs the user card's actions through two scene models, each created on
 * first use and observed once. The home model's follow request feeds followSignal; the user
 * model's request state and its userInfo value together feed userInfoSignal. Ban and report go out
 * as game-server commands and come back as one shared success-or-error notification, which the
 * constructor sorts by command name. followUser and relieve act on userID, which requestUserInfo
 * stores (or a caller assigns).
 */
#include "Live/UserProfileViewModel.h"

#include "Http/FollowRequest.h"
#include "Http/HomeSceneModel.h"
#include "Http/UserInfoRequest.h"
#include "Http/UserSceneModel.h"
#include "Login/Model/UserInfo.h"
#include "Service/ServiceClient.h"
#include "Service/SocialCommand.h"
#include "kit/NotificationCenter.h"

UserProfileViewModel::UserProfileViewModel(QObject* parent) : QObject(parent)
{
    // Game-server answers to the ban and report commands: no message is success.
    kit::NotificationCenter::defaultCenter().addObserver(
        this, ServiceErrorOrSuccessResponseNotification, [this](const kit::Notification& n) {
            const QString command = n.userInfo.value(ServiceErrorOrSuccessResponseCommandKey).toString();
            const QString message = n.userInfo.value(ServiceErrorOrSuccessResponseMessageKey).toString();
            // Only banuser and reportuser answers are passed on; every other command's answer is
            // ignored here.
            if (command == QLatin1String("banuser"))
                Q_EMIT banSignal(message.isEmpty(), message);
            else if (command == QLatin1String("reportuser"))
                Q_EMIT reportSignal(message.isEmpty(), message);
        });
}

HomeSceneModel* UserProfileViewModel::homeSceneModel()
{
    // Cached in a QPointer, so the follow observer is attached only when a model is created; if
    // that model is destroyed, the next call builds a new one and observes it again.
    if (!m_homeSceneModel) {
        m_homeSceneModel = KXSceneModel::SceneModel<HomeSceneModel>(this);
        FollowRequest* request = m_homeSceneModel->followRequest();
        request->state.observe(this, [this, request](const QString&) {
            // States in between, such as still sending, match neither branch and emit nothing.
            if (request->succeed())
                Q_EMIT followSignal(true, QString());
            else if (request->failed())
                Q_EMIT followSignal(false, request->message);
        });
    }
    return m_homeSceneModel;
}

UserSceneModel* UserProfileViewModel::userSceneModel()
{
    if (!m_userSceneModel) {
        m_userSceneModel = KXSceneModel::SceneModel<UserSceneModel>(this);
        UserInfoRequest* request = m_userSceneModel->userInfoRequest;
        // Every way a load ends is told: a failure, or a success whose value is no user record (null, a list,
        // a text) both end in the failure signal; a record arrives through userInfo below.
        request->state.observe(this, [this, request](const QString& state) {
            // Intermediate states are skipped, so only a finished request reaches the checks
            // below.
            if (state.isEmpty() || state == KXBaseRequest::RequestDidSending)
                return;
            if (!request->succeed())
                Q_EMIT userInfoSignal(nullptr, false, request->errorString());
            else if (!request->getContent().isObject())
                Q_EMIT userInfoSignal(nullptr, false, QString());
        });
        m_userSceneModel->userInfo.observe(this, [this](const QPointer<UserInfo>& info) {
            // A null value emits nothing; failures have already been reported by the state
            // observer.
            if (info)
                Q_EMIT userInfoSignal(info, true, QString());
        });
    }
    return m_userSceneModel;
}

void UserProfileViewModel::requestUserInfo(const QString& userId)
{
    userID = userId;
    userSceneModel()->requestUserInfoWithUserId(userId);
}

void UserProfileViewModel::followUser(bool following)
{
    FollowRequest* request = homeSceneModel()->followRequest();
    request->setFollow(following, userID);
    // The outcome is reported by the state observer set up in homeSceneModel().
    request->setRequestNeedActive(true);
}

void UserProfileViewModel::relieve(bool banned)
{
    // An empty or non-numeric userID converts to 0 through toLongLong.
    SocialCommand::banUser(ServiceClient::sharedInstance(), userID.toLongLong(), banned);
}

void UserProfileViewModel::report()
{
    // No user ID is passed; the answer arrives as a reportuser notification handled in the
    // constructor.
    SocialCommand::reportUser(ServiceClient::sharedInstance());
}
