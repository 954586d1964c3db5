#pragma once
#include "Http/HMFetchModel.h"

#include <QList>

// The system notices ("notice_list"), one page at a time. The model is also one notice of its list.
class MsgModel : public HMFetchModel {
    Q_OBJECT
    Q_PROPERTY(int lastid MEMBER lastid)
    Q_PROPERTY(qint64 lastupdate MEMBER lastupdate)
    Q_PROPERTY(QString idStr MEMBER idStr)
    Q_CLASSINFO("rename:idStr", "id")
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(QString is_read MEMBER is_read)
    Q_PROPERTY(QList<MsgModel*> list MEMBER list)
public:
    Q_INVOKABLE explicit MsgModel(QObject* parent = nullptr) : HMFetchModel(parent) {}

    // "notice_list": lastid, lastupdate, user_token.
    QVariantMap requestParams() const override;

    int lastid = 0;
    qint64 lastupdate = 0;
    QString idStr, title, content, time, is_read;  // time: seconds since 1970
    QList<MsgModel*> list;
};
KIT_RECORD(MsgModel)
