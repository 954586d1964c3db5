#pragma once
#include "App/Model/ZVLiveItem.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class GameListItem;

// One row of the lobby: a game with its look from the configuration, its viewers and live rooms, and what
// its taps do. A game the configuration does not know has no colour and no pictures and is not coming soon.
class GameListCellItem : public QObject {
    Q_OBJECT
public:
    explicit GameListCellItem(QObject* parent = nullptr) : QObject(parent) {}
    // The row of a game of the game list (the look from the configuration's GameConfig of its id).
    static GameListCellItem* itemWithGame(const GameListItem& game, QObject* parent = nullptr);

    qint64 gameID = 0;
    QString logoURL;
    QString textImageURL;
    qint64 currentUser = 0;
    QList<ZVLiveItem*> liveList;   // held by the game list
    QColor color;                  // invalid when the configuration has none
    bool commingSoon = false;

    std::function<void()> selectionHandler;
    std::function<void(ZVLiveItem* live)> goToLiveBlock;
    std::function<void(qint64 gameId)> createRoomBlock;
    std::function<void(qint64 gameId)> showHelpBlock;
};
