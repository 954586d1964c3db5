#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

class HomeSceneModel;
class UserInfo;
class UserSceneModel;

// Loads a user for the user card and carries out its actions: follow and unfollow over the API, ban and
// report over the game server. Each operation answers once on its own signal: ok, or a failure with the
// text the server gave (empty when it gave none).
class UserProfileViewModel : public QObject {
    Q_OBJECT
public:
    explicit UserProfileViewModel(QObject* parent = nullptr);

    QString userID;

    // "user_info" of the user: userInfoSignal.
    void requestUserInfo(const QString& userId);
    // following: the user is followed now, so this unfollows: followSignal.
    void followUser(bool following);
    // banned: the user is banned now, so this lifts the ban: banSignal.
    void relieve(bool banned);
    // "reportuser": reportSignal.
    void report();

    HomeSceneModel* homeSceneModel();
    UserSceneModel* userSceneModel();

Q_SIGNALS:
    void userInfoSignal(UserInfo* info, bool ok, const QString& errorText);
    void followSignal(bool ok, const QString& errorText);
    void banSignal(bool ok, const QString& errorText);
    void reportSignal(bool ok, const QString& errorText);

private:
    QPointer<HomeSceneModel> m_homeSceneModel;
    QPointer<UserSceneModel> m_userSceneModel;
};
