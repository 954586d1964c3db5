#pragma once
#include "Http/LoggedRequestSceneModel.h"
#include "kit/ModelMapping.h"

#include <QJsonArray>
#include <QList>
#include <functional>
#include <optional>

// A scene model of one paged record request: every successful reply whose `value` is a list appends one
// record per dictionary element (mapped by key name into the model's record class, owned here; other elements are
// skipped) to `lists`, after the
// records of the earlier replies. `lists` is absent until the first such reply; nothing clears it. Failures
// change nothing.
class RecordListSceneModel : public LoggedRequestSceneModel {
    Q_OBJECT
public:
    using LoggedRequestSceneModel::LoggedRequestSceneModel;

    std::optional<QList<QObject*>> lists;

protected:
    template <class T, class Record>
    T* makeListRequest()
    {
        T* request = makeRequest<T>(QString());
        appendOnSuccess(request, [this](const QJsonArray& array) {
            const QList<Record*> records = kit::ModelMapping::createList<Record>(array, this);
            return QList<QObject*>(records.cbegin(), records.cend());
        });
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
    // After each successful reply whose `value` is a list, appends what `map` makes of that list.
    void appendOnSuccess(KXBaseRequest* request, std::function<QList<QObject*>(const QJsonArray&)> map);

    QObject* m_heldRecord = nullptr;
};
