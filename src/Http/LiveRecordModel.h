#pragma once
#include "Http/HMFetchModel.h"

#include <QList>

// An anchor's lives of this month (type 1) or of all time (type 2), "live_time_list", one page at a time.
// The model is also one record of its list.
class LiveRecordModel : public HMFetchModel {
    Q_OBJECT
    Q_PROPERTY(int lastid MEMBER lastid)
    Q_PROPERTY(qint64 lastupdate MEMBER lastupdate)
    Q_PROPERTY(int type MEMBER type)
    Q_PROPERTY(int test_count MEMBER test_count)
    Q_PROPERTY(QString idStr MEMBER idStr)
    Q_CLASSINFO("rename:idStr", "id")
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(QString start_time MEMBER start_time)
    Q_PROPERTY(QString end_time MEMBER end_time)
    Q_PROPERTY(QString gift_gold MEMBER gift_gold)
    Q_PROPERTY(QString game_times MEMBER game_times)
    Q_PROPERTY(QList<LiveRecordModel*> list MEMBER list)
public:
    Q_INVOKABLE explicit LiveRecordModel(QObject* parent = nullptr) : HMFetchModel(parent) {}

    // "live_time_list": lastid, lastupdate, user_token, type.
    QVariantMap requestParams() const override;

    int lastid = 0;
    qint64 lastupdate = 0;
    int type = 1;
    int test_count = 0;
    QString idStr;
    QString time;                 // the live's length in seconds
    QString start_time, end_time; // seconds since 1970
    QString gift_gold, game_times;
    QList<LiveRecordModel*> list;
};
KIT_RECORD(LiveRecordModel)
