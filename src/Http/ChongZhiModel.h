#pragma once
#include "Http/HMFetchModel.h"

#include <QList>

// The money records of the account page, one page at a time: an anchor's withdrawals ("apply_cash_log")
// or a viewer's recharges ("pay_log"). The model is also one record of its list.
class ChongZhiModel : public HMFetchModel {
    Q_OBJECT
    Q_PROPERTY(int lastid MEMBER lastid)
    Q_PROPERTY(qint64 lastupdate MEMBER lastupdate)
    Q_PROPERTY(QString idStr MEMBER idStr)
    Q_CLASSINFO("rename:idStr", "id")
    Q_PROPERTY(QString type MEMBER type)
    Q_PROPERTY(QString money MEMBER money)
    Q_PROPERTY(QString point MEMBER point)
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(QString pay_time MEMBER pay_time)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString order_id MEMBER order_id)
    Q_PROPERTY(QList<ChongZhiModel*> list MEMBER list)
public:
    Q_INVOKABLE explicit ChongZhiModel(QObject* parent = nullptr) : HMFetchModel(parent) {}

    // "apply_cash_log" when the session's member_type reads as a non-zero integer, else "pay_log"; lastid,
    // lastupdate, user_token.
    QVariantMap requestParams() const override;
    // The method for the session user: "apply_cash_log" for an anchor, "pay_log" otherwise.
    static QString methodForSession();

    int lastid = 0;
    qint64 lastupdate = 0;
    QString idStr, type, money, point, time, pay_time, status;
    // A recharge's payment as the paying application knew it (order, prepay or transaction id).
    QString order_id;
    QList<ChongZhiModel*> list;
};
KIT_RECORD(ChongZhiModel)
