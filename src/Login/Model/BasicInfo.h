#pragma once
#include "kit/ModelMapping.h"
#include <QObject>
#include <QString>

// The user's public face: avatar, nickname, gender. Every setter tells its NOTIFY signal, also for an
// unchanged value, so views that follow a field by key path see every write.
class BasicInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString avstar READ avstar WRITE setAvstar NOTIFY avstarChanged)
    Q_PROPERTY(QString gender READ gender WRITE setGender NOTIFY genderChanged)
    Q_PROPERTY(QString nickname READ nickname WRITE setNickname NOTIFY nicknameChanged)
    Q_PROPERTY(QString avstar_small READ avstar_small WRITE setAvstar_small NOTIFY avstar_smallChanged)
    Q_PROPERTY(QString member_last_time READ member_last_time WRITE setMember_last_time NOTIFY member_last_timeChanged)
    Q_PROPERTY(QString member_status READ member_status WRITE setMember_status NOTIFY member_statusChanged)
    Q_PROPERTY(QString member_source READ member_source WRITE setMember_source NOTIFY member_sourceChanged)
public:
    Q_INVOKABLE explicit BasicInfo(QObject* parent = nullptr);

    const QString& avstar() const { return m_avstar; }  // avatar: a path relative to res_url or a full address
    void setAvstar(const QString& v);
    const QString& gender() const { return m_gender; }
    void setGender(const QString& v);
    const QString& nickname() const { return m_nickname; }
    void setNickname(const QString& v);
    const QString& avstar_small() const { return m_avstar_small; }  // small avatar
    void setAvstar_small(const QString& v);
    const QString& member_last_time() const { return m_member_last_time; }
    void setMember_last_time(const QString& v);
    const QString& member_status() const { return m_member_status; }
    void setMember_status(const QString& v);
    const QString& member_source() const { return m_member_source; }
    void setMember_source(const QString& v);

Q_SIGNALS:
    void avstarChanged();
    void genderChanged();
    void nicknameChanged();
    void avstar_smallChanged();
    void member_last_timeChanged();
    void member_statusChanged();
    void member_sourceChanged();

private:
    QString m_avstar;
    QString m_gender;
    QString m_nickname;
    QString m_avstar_small;
    QString m_member_last_time;
    QString m_member_status;
    QString m_member_source;
};
KIT_RECORD(BasicInfo)
