#pragma once
#include "App/Model/GameListItem.h"
#include "Http/KXSceneModel.h"
#include "kit/Observable.h"

#include <QList>
#include <optional>

class LiveGameRequest;

// The lobby's games with their live rooms. Activate `request`; every successful reply becomes `items`, one
// GameListItem per element of its `value` (owned here; the previous list goes). Before the first reply
// `items` holds nothing at all, which is not the same as an empty list.
class LiveGameSceneModel : public KXSceneModel {
    Q_OBJECT
public:
    using KXSceneModel::KXSceneModel;
    ~LiveGameSceneModel() override;
    void loadSceneModel() override;

    LiveGameRequest* request = nullptr;
    kit::Observable<std::optional<QList<GameListItem*>>> items;
};
