#pragma once
#include "Login/Model/BasicInfo.h"
#include "kit/ModelMapping.h"
#include <QObject>
#include <QString>
#include <optional>

class QJsonValue;

// The user record: balances, counters and profile fields of the signed-in user or of any user the API
// describes. Text fields accept JSON numbers (as decimal text). Every setter tells its NOTIFY signal, also
// for an unchanged value: balance views follow member_gold by key path and hear every write.
//
// The record holds what the user gave and nothing else: a birthday, city or signature he did not give is
// empty (the server leaves it out). The screens show kUnknownText or kNoSignatureText in its place; those
// texts are never written into the record, so they never go back to the server with a profile update.
class UserInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString member_online READ member_online WRITE setMember_online NOTIFY member_onlineChanged)
    Q_PROPERTY(QString member_balance READ member_balance WRITE setMember_balance NOTIFY member_balanceChanged)
    Q_PROPERTY(QString alipay_name READ alipay_name WRITE setAlipay_name NOTIFY alipay_nameChanged)
    Q_PROPERTY(QString member_type READ member_type WRITE setMember_type NOTIFY member_typeChanged)
    Q_PROPERTY(QString alipay_user READ alipay_user WRITE setAlipay_user NOTIFY alipay_userChanged)
    Q_PROPERTY(QString member_mobile READ member_mobile WRITE setMember_mobile NOTIFY member_mobileChanged)
    Q_PROPERTY(QString member_honor READ member_honor WRITE setMember_honor NOTIFY member_honorChanged)
    Q_PROPERTY(QString member_gold READ member_gold WRITE setMember_gold NOTIFY member_goldChanged)
    Q_PROPERTY(BasicInfo* basic_info READ basic_info WRITE setBasic_info NOTIFY basic_infoChanged)
    Q_PROPERTY(QString member_rmb READ member_rmb WRITE setMember_rmb NOTIFY member_rmbChanged)
    Q_PROPERTY(QString member_lucky_key READ member_lucky_key WRITE setMember_lucky_key NOTIFY member_lucky_keyChanged)
    Q_PROPERTY(QString bind_mobilephone READ bind_mobilephone WRITE setBind_mobilephone NOTIFY bind_mobilephoneChanged)
    Q_PROPERTY(QString fans_number READ fans_number WRITE setFans_number NOTIFY fans_numberChanged)
    Q_PROPERTY(QString member_level READ member_level WRITE setMember_level NOTIFY member_levelChanged)
    Q_PROPERTY(QString follower_number READ follower_number WRITE setFollower_number NOTIFY follower_numberChanged)
    Q_PROPERTY(QString member_id READ member_id WRITE setMember_id NOTIFY member_idChanged)
    Q_PROPERTY(QString unread READ unread WRITE setUnread NOTIFY unreadChanged)
    Q_PROPERTY(bool is_follower READ is_follower WRITE setIs_follower NOTIFY is_followerChanged)
    Q_PROPERTY(bool is_fans READ is_fans WRITE setIs_fans NOTIFY is_fansChanged)
    Q_PROPERTY(QString live_month_time READ live_month_time WRITE setLive_month_time NOTIFY live_month_timeChanged)
    Q_PROPERTY(QString live_total_time READ live_total_time WRITE setLive_total_time NOTIFY live_total_timeChanged)
    Q_PROPERTY(QString member_birth READ member_birth WRITE setMember_birth NOTIFY member_birthChanged)
    Q_PROPERTY(QString member_sign READ member_sign WRITE setMember_sign NOTIFY member_signChanged)
    Q_PROPERTY(QString member_sign_bak READ member_sign_bak WRITE setMember_sign_bak NOTIFY member_sign_bakChanged)
    Q_PROPERTY(QString member_city READ member_city WRITE setMember_city NOTIFY member_cityChanged)
    Q_PROPERTY(bool is_operator READ is_operator WRITE setIs_operator NOTIFY is_operatorChanged)
    Q_PROPERTY(bool member_isnew READ member_isnew WRITE setMember_isnew NOTIFY member_isnewChanged)
public:
    // Shown for a birthday or a city that was not given, and for a signature that was not written.
    static inline const QString kUnknownText = QStringLiteral("未知");
    static inline const QString kNoSignatureText = QStringLiteral("这家伙很懒,什么都没留下");

    Q_INVOKABLE explicit UserInfo(QObject* parent = nullptr);

    // A birthday or city that says nothing: empty, or the "未知" that earlier versions stored in its place.
    static bool isUnknown(const QString& birthOrCity);

    const QString& member_online() const { return m_member_online; }
    void setMember_online(const QString& v);
    const QString& member_balance() const { return m_member_balance; }
    void setMember_balance(const QString& v);
    const QString& alipay_name() const { return m_alipay_name; }  // holder of the bound Alipay account
    void setAlipay_name(const QString& v);
    const QString& member_type() const { return m_member_type; }  // "0" viewer, "1" anchor
    void setMember_type(const QString& v);
    const QString& alipay_user() const { return m_alipay_user; }  // bound Alipay account; empty: none
    void setAlipay_user(const QString& v);
    const QString& member_mobile() const { return m_member_mobile; }  // bound phone number
    void setMember_mobile(const QString& v);
    const QString& member_honor() const { return m_member_honor; }
    void setMember_honor(const QString& v);
    const QString& member_gold() const { return m_member_gold; }  // coin balance as decimal text
    void setMember_gold(const QString& v);
    BasicInfo* basic_info() const { return m_basic_info; }
    void setBasic_info(BasicInfo* v);
    const QString& member_rmb() const { return m_member_rmb; }  // withdrawable income in yuan
    void setMember_rmb(const QString& v);
    const QString& member_lucky_key() const { return m_member_lucky_key; }  // lucky keys
    void setMember_lucky_key(const QString& v);
    const QString& bind_mobilephone() const { return m_bind_mobilephone; }  // "1" a phone is bound
    void setBind_mobilephone(const QString& v);
    const QString& fans_number() const { return m_fans_number; }
    void setFans_number(const QString& v);
    const QString& member_level() const { return m_member_level; }
    void setMember_level(const QString& v);
    const QString& follower_number() const { return m_follower_number; }
    void setFollower_number(const QString& v);
    const QString& member_id() const { return m_member_id; }
    void setMember_id(const QString& v);
    const QString& unread() const { return m_unread; }  // unread notices
    void setUnread(const QString& v);
    bool is_follower() const { return m_is_follower; }
    void setIs_follower(bool v);
    bool is_fans() const { return m_is_fans; }
    void setIs_fans(bool v);
    const QString& live_month_time() const { return m_live_month_time; }
    void setLive_month_time(const QString& v);
    const QString& live_total_time() const { return m_live_total_time; }
    void setLive_total_time(const QString& v);
    const QString& member_birth() const { return m_member_birth; }  // "yyyy-MM-dd"; empty: not given
    void setMember_birth(const QString& v);
    const QString& member_sign() const { return m_member_sign; }  // signature; empty: none written
    void setMember_sign(const QString& v);
    const QString& member_sign_bak() const { return m_member_sign_bak; }  // signature while its editor is open
    void setMember_sign_bak(const QString& v);
    const QString& member_city() const { return m_member_city; }  // "province-city"; empty: not given
    void setMember_city(const QString& v);
    bool is_operator() const { return m_is_operator; }  // official operator account
    void setIs_operator(bool v);
    bool member_isnew() const { return m_member_isnew; }  // this login created the account
    void setMember_isnew(bool v);

    // The balance read as a 64-bit number (0 when the text is not a whole number).
    qint64 goldAmount() const;
    // Writes a 64-bit balance as decimal text (through setMember_gold, so observers hear it).
    void setGoldAmount(qint64 coins);
    // A balance as a server reply carries it, a number or a whole decimal text; none for anything else.
    static std::optional<qint64> goldAmountOf(const QJsonValue& gold);

Q_SIGNALS:
    void member_onlineChanged();
    void member_balanceChanged();
    void alipay_nameChanged();
    void member_typeChanged();
    void alipay_userChanged();
    void member_mobileChanged();
    void member_honorChanged();
    void member_goldChanged();
    void basic_infoChanged();
    void member_rmbChanged();
    void member_lucky_keyChanged();
    void bind_mobilephoneChanged();
    void fans_numberChanged();
    void member_levelChanged();
    void follower_numberChanged();
    void member_idChanged();
    void unreadChanged();
    void is_followerChanged();
    void is_fansChanged();
    void live_month_timeChanged();
    void live_total_timeChanged();
    void member_birthChanged();
    void member_signChanged();
    void member_sign_bakChanged();
    void member_cityChanged();
    void is_operatorChanged();
    void member_isnewChanged();

private:
    QString m_member_online;
    QString m_member_balance;
    QString m_alipay_name;
    QString m_member_type;
    QString m_alipay_user;
    QString m_member_mobile;
    QString m_member_honor;
    QString m_member_gold;
    BasicInfo* m_basic_info = nullptr;
    QString m_member_rmb;
    QString m_member_lucky_key;
    QString m_bind_mobilephone;
    QString m_fans_number;
    QString m_member_level;
    QString m_follower_number;
    QString m_member_id;
    QString m_unread;
    bool m_is_follower = false;
    bool m_is_fans = false;
    QString m_live_month_time;
    QString m_live_total_time;
    QString m_member_birth;
    QString m_member_sign;
    QString m_member_sign_bak;
    QString m_member_city;
    bool m_is_operator = false;
    bool m_member_isnew = false;
};
KIT_RECORD(UserInfo)
