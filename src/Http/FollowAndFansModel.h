#pragma once
#include "Http/HMFetchModel.h"

#include <QList>

// Whom a viewer follows, or who follows an anchor ("follow_list"), one page at a time. The model is also one
// record of its list.
class FollowAndFansModel : public HMFetchModel {
    Q_OBJECT
    Q_PROPERTY(int lastid MEMBER lastid)
    Q_PROPERTY(qint64 lastupdate MEMBER lastupdate)
    Q_PROPERTY(int test_count MEMBER test_count)
    Q_PROPERTY(QString idStr MEMBER idStr)
    Q_CLASSINFO("rename:idStr", "id")
    Q_PROPERTY(QString user_id MEMBER user_id)
    Q_PROPERTY(QString member_id MEMBER member_id)
    Q_PROPERTY(QString member_nick MEMBER member_nick)
    Q_PROPERTY(QString member_gender MEMBER member_gender)
    Q_PROPERTY(QString member_level MEMBER member_level)
    Q_PROPERTY(QString member_honor MEMBER member_honor)
    Q_PROPERTY(QString member_avstar MEMBER member_avstar)
    Q_PROPERTY(QString book_mark MEMBER book_mark)
    Q_PROPERTY(QString book_time MEMBER book_time)
    Q_PROPERTY(QList<FollowAndFansModel*> list MEMBER list)
public:
    Q_INVOKABLE explicit FollowAndFansModel(QObject* parent = nullptr) : HMFetchModel(parent) {}

    // "follow_list": type (the session user's member_type as an integer, plus 1: 1 whom a viewer follows,
    // 2 an anchor's fans), lastid, lastupdate, user_token.
    QVariantMap requestParams() const override;
    // The list type for the session user: memberType() + 1.
    static int listTypeForSession();

    int lastid = 0;
    qint64 lastupdate = 0;
    int test_count = 0;
    QString idStr, user_id, member_id, member_nick, member_gender, member_level, member_honor, member_avstar,
        book_mark, book_time;
    QList<FollowAndFansModel*> list;
};
KIT_RECORD(FollowAndFansModel)
