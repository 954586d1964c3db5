/*
 * Three QObject records chained by properties whose names are the key path segments. Each setter
 * stores the value and emits its change signal every time, even when the value is equal. Each link
 * is held in a QPointer, so deleting the pointed-to object makes the getter return null without
 * any signal. The observer test relies on this when it deletes a model.
 */
#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

// A small record graph shaped like the application's session: root -> loginModel -> userInfo -> member_gold.
namespace keypathtest {

class UserInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString member_gold READ memberGold WRITE setMemberGold NOTIFY memberGoldChanged)
public:
    explicit UserInfo(const QString& gold, QObject* parent = nullptr) : QObject(parent), m_gold(gold) {}
    QString memberGold() const { return m_gold; }
    void setMemberGold(const QString& gold)
    {
        m_gold = gold;
        Q_EMIT memberGoldChanged();
    }
Q_SIGNALS:
    void memberGoldChanged();

private:
    QString m_gold;
};

class LoginModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(keypathtest::UserInfo* userInfo READ userInfo WRITE setUserInfo NOTIFY userInfoChanged)
public:
    using QObject::QObject;
    UserInfo* userInfo() const { return m_userInfo; }
    void setUserInfo(UserInfo* info)
    {
        m_userInfo = info;
        Q_EMIT userInfoChanged();
    }
Q_SIGNALS:
    void userInfoChanged();

private:
    QPointer<UserInfo> m_userInfo;
};

class Root : public QObject {
    Q_OBJECT
    Q_PROPERTY(keypathtest::LoginModel* loginModel READ loginModel WRITE setLoginModel NOTIFY loginModelChanged)
public:
    using QObject::QObject;
    LoginModel* loginModel() const { return m_loginModel; }
    void setLoginModel(LoginModel* model)
    {
        m_loginModel = model;
        Q_EMIT loginModelChanged();
    }
Q_SIGNALS:
    void loginModelChanged();

private:
    QPointer<LoginModel> m_loginModel;
};

} // namespace keypathtest
