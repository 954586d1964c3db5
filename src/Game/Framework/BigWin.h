#pragma once
#include "kit/ModelMapping.h"

#include <QObject>
#include <QString>

// Payload of "bigwin": a large win somewhere, announced in every room.
class BigWin : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString user_name MEMBER user_name)
    Q_PROPERTY(QString user_icon MEMBER user_icon)
    Q_PROPERTY(QString game_name MEMBER game_name)
    Q_PROPERTY(qint64 win_chips MEMBER win_chips)
public:
    Q_INVOKABLE explicit BigWin(QObject* parent = nullptr) : QObject(parent) {}

    QString user_name;
    QString user_icon;
    QString game_name;
    qint64 win_chips = 0;
};
KIT_RECORD(BigWin)
