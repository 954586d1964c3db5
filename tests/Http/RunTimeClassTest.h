#pragma once
#include "Http/RunTimeClass.h"

#include <QVariantList>

namespace runtimetest {

// A list model in the shape of the paged record lists: paging fields, record fields, and the list of
// records of its own class.
class RecordModel : public RunTimeClass {
    Q_OBJECT
    Q_PROPERTY(int lastid MEMBER lastid)
    Q_PROPERTY(qint64 lastupdate MEMBER lastupdate)
    Q_PROPERTY(QString idStr MEMBER idStr)
    Q_CLASSINFO("rename:idStr", "id")
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(QString start_time MEMBER start_time)
    Q_PROPERTY(double ratio MEMBER ratio)
    Q_PROPERTY(QVariantList list MEMBER list)
    Q_CLASSINFO("element:list", "runtimetest::RecordModel")
public:
    Q_INVOKABLE explicit RecordModel(QObject* parent = nullptr) : RunTimeClass(parent) {}
    int lastid = 0;
    qint64 lastupdate = 0;
    QString idStr, time, start_time;
    double ratio = 0;
    QVariantList list;
};
KIT_RECORD(RecordModel)

} // namespace runtimetest
