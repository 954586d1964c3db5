/*
 * Record type for one row of the user's exchange history, created by the list mapping from a reply
 * array.
 */
#pragma once
#include "kit/ModelMapping.h"

#include <QObject>
#include <QString>

// One of the user's own exchanges.
class PrizeRecord : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 recordId MEMBER recordId)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(qint64 count MEMBER count)
    Q_PROPERTY(qint64 time MEMBER time)
    Q_PROPERTY(qint64 status MEMBER status)
public:
    // Invokable so the mapping can create records from the class; PrizeSceneModel parents them to
    // itself.
    Q_INVOKABLE explicit PrizeRecord(QObject* parent = nullptr) : QObject(parent) {}

    qint64 recordId = 0;
    QString name;
    QString icon;
    qint64 count = 0;
    qint64 time = 0;     // seconds since 1970
    qint64 status = 0;
};
KIT_RECORD(PrizeRecord)
