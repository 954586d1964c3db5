#include "Http/RecordListSceneModel.h"

#include "kit/ModelMapping.h"

#include <QJsonArray>

void RecordListSceneModel::appendOnSuccess(KXBaseRequest* request, const QMetaObject* recordClass)
{
    request->state.observe(this, [this, request, recordClass](const QString&) {
        if (request->succeed())
            appendRecords(request, recordClass);
    });
}

void RecordListSceneModel::appendRecords(KXBaseRequest* request, const QMetaObject* recordClass)
{
    if (!request->output || request->output->isEmpty())
        return;
    const QJsonValue value = request->getContent();
    if (!value.isArray())
        return;
    if (!lists)
        lists.emplace();
    for (const QJsonValue& element : value.toArray())
        lists->append(kit::ModelMapping::create(recordClass, element.toObject(), this));
}
