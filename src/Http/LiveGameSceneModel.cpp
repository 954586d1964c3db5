/*
 * Makes the game list request on load and rebuilds the owned item list after each successful
 * reply.
 */
#include "Http/LiveGameSceneModel.h"

#include "Http/LiveGameRequest.h"

#include "kit/ModelMapping.h"

#include <QJsonArray>

LiveGameSceneModel::~LiveGameSceneModel()
{
    if (items.get())
        qDeleteAll(*items.get());
}

void LiveGameSceneModel::loadSceneModel()
{
    KXSceneModel::loadSceneModel();
    request = noCacheRequest<LiveGameRequest>();
    request->state.observe(this, [this](const QString&) {
        if (!request->succeed())
            return;
        const QJsonValue value = request->getContent();
        // The old items are freed only after items holds the new list, so items never holds freed
        // objects.
        const std::optional<QList<GameListItem*>> old = items.get();
        items = value.isArray() ? kit::ModelMapping::createList<GameListItem>(value.toArray(), this)
                                : QList<GameListItem*>();
        if (old)
            qDeleteAll(*old);
    });
}
