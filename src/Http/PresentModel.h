#pragma once
#include "Http/HMFetchModel.h"

#include <QList>

// The gift records of the account page ("gift_log"), one page at a time: gifts an anchor received or a viewer
// sent. The model is also one record of its list.
class PresentModel : public HMFetchModel {
    Q_OBJECT
    Q_PROPERTY(int lastid MEMBER lastid)
    Q_PROPERTY(qint64 lastupdate MEMBER lastupdate)
    Q_PROPERTY(QString idStr MEMBER idStr)
    Q_CLASSINFO("rename:idStr", "id")
    Q_PROPERTY(QString gift_id MEMBER gift_id)
    Q_PROPERTY(QString dec_points MEMBER dec_points)
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString points MEMBER points)
    Q_PROPERTY(QString member_id MEMBER member_id)
    Q_PROPERTY(QString member_nick MEMBER member_nick)
    Q_PROPERTY(QString member_avstar MEMBER member_avstar)
    Q_PROPERTY(QString member_gender MEMBER member_gender)
    Q_PROPERTY(QList<PresentModel*> list MEMBER list)
public:
    Q_INVOKABLE explicit PresentModel(QObject* parent = nullptr) : HMFetchModel(parent) {}

    // "gift_log": lastupdate, lastid, user_token.
    QVariantMap requestParams() const override;

    int lastid = 0;
    qint64 lastupdate = 0;
    QString idStr, gift_id, dec_points, time, name, icon, points, member_id, member_nick, member_avstar,
        member_gender;
    QList<PresentModel*> list;
};
KIT_RECORD(PresentModel)
