/*
 * Appends the mapped records of each successful list reply to `lists`.
 */
#include "Http/RecordListSceneModel.h"

void RecordListSceneModel::appendOnSuccess(KXBaseRequest* request,
                                           std::function<QList<QObject*>(const QJsonArray&)> map)
{
    request->state.observe(this, [this, request, map = std::move(map)](const QString&) {
        if (!request->succeed())
            return;
        const QJsonValue value = request->getContent();
        if (!value.isArray())
            return;
        // The first such reply makes `lists` present, even when its array is empty.
        if (!lists)
            lists.emplace();
        lists->append(map(value.toArray()));
    });
}
