#pragma once
#include "kit/ModelMapping.h"

#include <QObject>
#include <QString>

// One row of a round's ranking.
class UserRank : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 user_id MEMBER user_id)
    Q_PROPERTY(QString user_name MEMBER user_name)
    Q_PROPERTY(QString user_icon MEMBER user_icon)
    Q_PROPERTY(qint64 user_chips MEMBER user_chips)
public:
    Q_INVOKABLE explicit UserRank(QObject* parent = nullptr) : QObject(parent) {}

    // A copy for a view that shows the row after the record that carried it is gone.
    UserRank* copy(QObject* parent) const
    {
        auto* out = new UserRank(parent);
        out->user_id = user_id;
        out->user_name = user_name;
        out->user_icon = user_icon;
        out->user_chips = user_chips;
        return out;
    }

    qint64 user_id = 0;
    QString user_name;
    QString user_icon;      // avatar address
    qint64 user_chips = 0;  // coins won
};
KIT_RECORD(UserRank)
