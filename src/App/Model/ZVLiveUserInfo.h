#pragma once
#include "kit/ModelMapping.h"

#include <QObject>
#include <QString>

// An anchor's public face as the live records declare it: avatar, small avatar, gender and nickname.
class ZVLiveUserInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString avstar MEMBER avstar)
    Q_PROPERTY(QString avstar_small MEMBER avstar_small)
    Q_PROPERTY(QString gender MEMBER gender)
    Q_PROPERTY(QString nickname MEMBER nickname)
public:
    Q_INVOKABLE explicit ZVLiveUserInfo(QObject* parent = nullptr) : QObject(parent) {}

    QString avstar;        // avatar address
    QString avstar_small;  // small avatar address
    QString gender;
    QString nickname;
};
KIT_RECORD(ZVLiveUserInfo)
