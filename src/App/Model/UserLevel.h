#pragma once
#include "kit/ModelMapping.h"
#include <QObject>
#include <QString>

// One row of the user level table.
class UserLevel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString level MEMBER level)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString area MEMBER area)
    Q_PROPERTY(QString award MEMBER award)
public:
    Q_INVOKABLE explicit UserLevel(QObject* parent = nullptr) : QObject(parent) {}

    QString level;  // level number as text
    QString name;
    QString icon;   // picture path, relative to res_url unless it holds "http"
    QString value;
    QString area;
    QString award;
};
KIT_RECORD(UserLevel)
