#pragma once
#include "kit/ModelMapping.h"

#include <QObject>
#include <QString>

// One row of a daily leaderboard.
class RankItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 member_id MEMBER member_id)
    Q_PROPERTY(QString member_nick MEMBER member_nick)
    Q_PROPERTY(QString member_avstar MEMBER member_avstar)
    Q_PROPERTY(QString member_gender MEMBER member_gender)
    Q_PROPERTY(qint64 member_level MEMBER member_level)
    Q_PROPERTY(qint64 member_honor MEMBER member_honor)
    Q_PROPERTY(qint64 day_ranking MEMBER day_ranking)
    Q_PROPERTY(QString luckykey MEMBER luckykey)
public:
    Q_INVOKABLE explicit RankItem(QObject* parent = nullptr) : QObject(parent) {}

    qint64 member_id = 0;
    QString member_nick;
    QString member_avstar;   // without "http": relative to the session's resource address
    QString member_gender;
    qint64 member_level = 0;
    qint64 member_honor = 0;
    qint64 day_ranking = 0;  // the day's amount in coins the row is ranked by
    QString luckykey;        // lucky keys, as text
};
KIT_RECORD(RankItem)
