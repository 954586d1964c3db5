#pragma once
#include "App/Model/ZVLiveItem.h"
#include "kit/ModelMapping.h"

#include <QList>
#include <QObject>

// One game of the lobby's game list: its id, the viewers in its rooms now and its live rooms (owned).
class GameListItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 game_id MEMBER game_id)
    Q_PROPERTY(qint64 view_count MEMBER view_count)
    Q_PROPERTY(QList<ZVLiveItem*> live_list MEMBER live_list)
public:
    Q_INVOKABLE explicit GameListItem(QObject* parent = nullptr) : QObject(parent) {}

    qint64 game_id = 0;
    qint64 view_count = 0;
    QList<ZVLiveItem*> live_list;
};
KIT_RECORD(GameListItem)
