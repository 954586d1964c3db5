#pragma once
#include "App/Model/ZVLiveUserInfo.h"
#include "kit/ModelMapping.h"

#include <QObject>

// An anchor as the live records declare it. The anchor inside a live item is a full user record instead;
// nothing builds this record from the lists. The fans' count of the following side comes under the JSON key
// "foller_number". Setting member_type sets isHoster to the same value (not the other way round).
class ZVLiveUser : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 member_id MEMBER member_id)
    Q_PROPERTY(qint64 member_honor MEMBER member_honor)
    Q_PROPERTY(qint64 member_level MEMBER member_level)
    Q_PROPERTY(qint64 member_gold MEMBER member_gold)
    Q_PROPERTY(bool bind_mobilephone MEMBER bind_mobilephone)
    Q_PROPERTY(qint64 foller_number MEMBER foller_number)
    Q_PROPERTY(qint64 fans_number MEMBER fans_number)
    Q_PROPERTY(bool member_online MEMBER member_online)
    Q_PROPERTY(bool member_type READ member_type WRITE setMember_type)
    Q_PROPERTY(bool is_follow MEMBER is_follow)
    Q_PROPERTY(bool isHoster MEMBER isHoster)
    Q_PROPERTY(ZVLiveUserInfo* basic_info MEMBER basic_info)
public:
    Q_INVOKABLE explicit ZVLiveUser(QObject* parent = nullptr) : QObject(parent) {}

    qint64 member_id = 0;
    qint64 member_honor = 0;
    qint64 member_level = 0;
    qint64 member_gold = 0;        // coins
    bool bind_mobilephone = false;
    qint64 foller_number = 0;
    qint64 fans_number = 0;
    bool member_online = false;
    bool is_follow = false;
    bool isHoster = false;
    ZVLiveUserInfo* basic_info = nullptr;

    // True for an anchor.
    bool member_type() const { return m_member_type; }
    void setMember_type(bool anchor)
    {
        m_member_type = anchor;
        isHoster = anchor;
    }

private:
    bool m_member_type = false;
};
KIT_RECORD(ZVLiveUser)
