#pragma once
#include "Http/LoggedRequestSceneModel.h"

#include <QList>
#include <QMetaObject>
#include <optional>

// A scene model of one paged record request: every successful reply whose `value` is a list appends one
// record per element (mapped by key name into the model's record class, owned here) to `lists`, after the
// records of the earlier replies. `lists` is absent until the first such reply; nothing clears it. Failures
// change nothing.
class RecordListSceneModel : public LoggedRequestSceneModel {
    Q_OBJECT
public:
    using LoggedRequestSceneModel::LoggedRequestSceneModel;

    std::optional<QList<QObject*>> lists;

protected:
    template <class T>
    T* makeListRequest(const QMetaObject* recordClass)
    {
        T* request = makeRequest<T>(QString());
        appendOnSuccess(request, recordClass);
        return request;
    }

    // The held empty record of the model's class, made at the first call.
    template <class Record>
    Record* heldRecord()
    {
        if (!m_heldRecord)
            m_heldRecord = new Record(this);
        return static_cast<Record*>(m_heldRecord);
    }

private:
    void appendOnSuccess(KXBaseRequest* request, const QMetaObject* recordClass);
    void appendRecords(KXBaseRequest* request, const QMetaObject* recordClass);

    QObject* m_heldRecord = nullptr;
};
