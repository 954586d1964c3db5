#pragma once
#include "Live/RoomScene.h"

// The room screen made with its plain constructor: no live, no game id and no anchor list, so it opens as
// the signed-in anchor's own room, pushed inside the developer menus' stack instead of presented.
class TestRoomSceneViewController : public RoomScene {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TestRoomSceneViewController(QObject* parent = nullptr);
};
