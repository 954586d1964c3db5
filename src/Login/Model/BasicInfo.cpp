/*
 * Setters for the user's public profile record. Each one stores the new text and then emits its
 * own change signal. It does not compare against the old value, so an observer hears every write,
 * even when the value is unchanged.
 */
#include "Login/Model/BasicInfo.h"

BasicInfo::BasicInfo(QObject* parent) : QObject(parent) {}

void BasicInfo::setAvstar(const QString& v)
{
    m_avstar = v;
    Q_EMIT avstarChanged();
}

void BasicInfo::setGender(const QString& v)
{
    m_gender = v;
    Q_EMIT genderChanged();
}

void BasicInfo::setNickname(const QString& v)
{
    m_nickname = v;
    Q_EMIT nicknameChanged();
}

void BasicInfo::setAvstar_small(const QString& v)
{
    m_avstar_small = v;
    Q_EMIT avstar_smallChanged();
}

void BasicInfo::setMember_last_time(const QString& v)
{
    m_member_last_time = v;
    Q_EMIT member_last_timeChanged();
}

void BasicInfo::setMember_status(const QString& v)
{
    m_member_status = v;
    Q_EMIT member_statusChanged();
}

void BasicInfo::setMember_source(const QString& v)
{
    m_member_source = v;
    Q_EMIT member_sourceChanged();
}
