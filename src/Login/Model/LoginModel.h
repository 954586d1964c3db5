#pragma once
#include "Login/Model/UserInfo.h"
#include "kit/ModelMapping.h"
#include <QObject>
#include <QString>
#include <QVariantMap>

// The session: the value of a successful "/user_login" reply. Text fields accept JSON numbers ("id": 731
// reads as "731"). The user record is held strongly; replacing it tells userInfoChanged, so key paths that
// start at the session ("userInfo.member_gold") follow the new record.
class LoginModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ID MEMBER ID)
    Q_CLASSINFO("rename:ID", "id")
    Q_PROPERTY(QString token MEMBER token)
    Q_PROPERTY(QString sfs_url MEMBER sfs_url)
    Q_PROPERTY(QString sfs_port MEMBER sfs_port)
    Q_PROPERTY(QString res_url MEMBER res_url)
    Q_PROPERTY(bool is_update MEMBER is_update)
    Q_PROPERTY(QString update_url MEMBER update_url)
    Q_PROPERTY(QString qiniu_token MEMBER qiniu_token)
    Q_PROPERTY(QString rongyun_token MEMBER rongyun_token)
    Q_PROPERTY(QString push_url MEMBER push_url)
    Q_PROPERTY(QString sig MEMBER sig)
    Q_PROPERTY(UserInfo* userInfo READ userInfo WRITE setUserInfo NOTIFY userInfoChanged)
    Q_CLASSINFO("rename:userInfo", "user_info")
    Q_PROPERTY(QString ios_review MEMBER ios_review)
    Q_PROPERTY(qint64 login_bonus MEMBER login_bonus)
    Q_PROPERTY(QString login_bonus_detail MEMBER login_bonus_detail)
public:
    Q_INVOKABLE explicit LoginModel(QObject* parent = nullptr);

    QString ID;              // user id: game-server user name, push and analytics account
    QString token;           // session token; empty means no session
    QString sfs_url;         // game-server host
    QString sfs_port;        // game-server port as text
    QString res_url;         // resource server base address, put before relative picture paths
    bool is_update = false;  // a newer client exists
    QString update_url;
    QString qiniu_token;
    QString rongyun_token;
    QString push_url;        // the anchor's stream description (JSON text)
    QString sig;
    QString ios_review;      // "1": store-review mode
    qint64 login_bonus = 0;  // 1 or more: show the daily sign-in
    QString login_bonus_detail;

    UserInfo* userInfo() const { return m_userInfo; }
    // Takes the record (reparents it to the session); a previous record owned by the session is deleted later.
    void setUserInfo(UserInfo* info);

    // Keyed coding: every property under its own name (the user record and its basic info nested the same way).
    QVariantMap encodeWithCoder() const;
    static LoginModel* initWithCoder(const QVariantMap& coder, QObject* parent = nullptr);

Q_SIGNALS:
    void userInfoChanged();

private:
    UserInfo* m_userInfo = nullptr;
};
KIT_RECORD(LoginModel)
