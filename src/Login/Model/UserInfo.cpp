/*
 * Implements the user record. Plain setters store a value and always emit its change signal. Two
 * helpers read and write the coin balance as a 64-bit number over its decimal-text field, and a
 * static helper reads a balance out of a JSON reply. An owning setter manages the nested
 * basic-info object.
 */
#include "Login/Model/UserInfo.h"

#include <QJsonValue>

UserInfo::UserInfo(QObject* parent)
    : QObject(parent)
{
}

bool UserInfo::isUnknown(const QString& birthOrCity)
{
    // Both the empty string and kUnknownText count as unknown, so records stored either way are
    // treated alike.
    return birthOrCity.isEmpty() || birthOrCity == kUnknownText;
}

qint64 UserInfo::goldAmount() const
{
    bool ok = false;
    // Surrounding spaces are trimmed before parsing: " 120 " gives 120. "12.5", "abc" or a value
    // beyond the qint64 range fails to parse and gives 0.
    const qint64 v = m_member_gold.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

void UserInfo::setGoldAmount(qint64 coins)
{
    // This goes through the public setter so member_goldChanged fires; for example, 1500 is stored
    // as "1500".
    setMember_gold(QString::number(coins));
}

std::optional<qint64> UserInfo::goldAmountOf(const QJsonValue& gold)
{
    // A JSON number is truncated toward zero, so 12.9 gives 12.
    if (gold.isDouble())
        return qint64(gold.toDouble());
    bool ok = false;
    // Any value that is not a string (bool, null, array, object) yields an empty string here,
    // which fails to parse and gives no value. A string such as " 300 " gives 300.
    const qint64 total = gold.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(total) : std::nullopt;
}

void UserInfo::setBasic_info(BasicInfo* v)
{
    BasicInfo* old = m_basic_info;
    m_basic_info = v;
    // The new object is reparented to this record so it is destroyed with it. Passing the current
    // object again keeps it.
    if (v && v->parent() != this)
        v->setParent(this);
    // A replaced object is deleted only if this record owned it. Deletion is deferred, so code
    // still holding it during the current event can use it.
    if (old && old != v && old->parent() == this)
        old->deleteLater();
    Q_EMIT basic_infoChanged();
}

void UserInfo::setMember_online(const QString& v)
{
    m_member_online = v;
    Q_EMIT member_onlineChanged();
}

void UserInfo::setMember_balance(const QString& v)
{
    m_member_balance = v;
    Q_EMIT member_balanceChanged();
}

void UserInfo::setAlipay_name(const QString& v)
{
    m_alipay_name = v;
    Q_EMIT alipay_nameChanged();
}

void UserInfo::setMember_type(const QString& v)
{
    m_member_type = v;
    Q_EMIT member_typeChanged();
}

void UserInfo::setAlipay_user(const QString& v)
{
    m_alipay_user = v;
    Q_EMIT alipay_userChanged();
}

void UserInfo::setMember_mobile(const QString& v)
{
    m_member_mobile = v;
    Q_EMIT member_mobileChanged();
}

void UserInfo::setMember_honor(const QString& v)
{
    m_member_honor = v;
    Q_EMIT member_honorChanged();
}

void UserInfo::setMember_gold(const QString& v)
{
    m_member_gold = v;
    Q_EMIT member_goldChanged();
}

void UserInfo::setMember_rmb(const QString& v)
{
    m_member_rmb = v;
    Q_EMIT member_rmbChanged();
}

void UserInfo::setMember_lucky_key(const QString& v)
{
    m_member_lucky_key = v;
    Q_EMIT member_lucky_keyChanged();
}

void UserInfo::setBind_mobilephone(const QString& v)
{
    m_bind_mobilephone = v;
    Q_EMIT bind_mobilephoneChanged();
}

void UserInfo::setFans_number(const QString& v)
{
    m_fans_number = v;
    Q_EMIT fans_numberChanged();
}

void UserInfo::setMember_level(const QString& v)
{
    m_member_level = v;
    Q_EMIT member_levelChanged();
}

void UserInfo::setFollower_number(const QString& v)
{
    m_follower_number = v;
    Q_EMIT follower_numberChanged();
}

void UserInfo::setMember_id(const QString& v)
{
    m_member_id = v;
    Q_EMIT member_idChanged();
}

void UserInfo::setUnread(const QString& v)
{
    m_unread = v;
    Q_EMIT unreadChanged();
}

void UserInfo::setIs_follower(bool v)
{
    m_is_follower = v;
    Q_EMIT is_followerChanged();
}

void UserInfo::setIs_fans(bool v)
{
    m_is_fans = v;
    Q_EMIT is_fansChanged();
}

void UserInfo::setLive_month_time(const QString& v)
{
    m_live_month_time = v;
    Q_EMIT live_month_timeChanged();
}

void UserInfo::setLive_total_time(const QString& v)
{
    m_live_total_time = v;
    Q_EMIT live_total_timeChanged();
}

void UserInfo::setMember_birth(const QString& v)
{
    m_member_birth = v;
    Q_EMIT member_birthChanged();
}

void UserInfo::setMember_sign(const QString& v)
{
    m_member_sign = v;
    Q_EMIT member_signChanged();
}

void UserInfo::setMember_sign_bak(const QString& v)
{
    m_member_sign_bak = v;
    Q_EMIT member_sign_bakChanged();
}

void UserInfo::setMember_city(const QString& v)
{
    m_member_city = v;
    Q_EMIT member_cityChanged();
}

void UserInfo::setIs_operator(bool v)
{
    m_is_operator = v;
    Q_EMIT is_operatorChanged();
}

void UserInfo::setMember_isnew(bool v)
{
    m_member_isnew = v;
    Q_EMIT member_isnewChanged();
}
