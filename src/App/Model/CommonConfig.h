#pragma once
#include "kit/ModelMapping.h"
#include <QObject>
#include <QString>

// Settings shared by the whole application.
class CommonConfig : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString share_title MEMBER share_title)
    Q_PROPERTY(QString share_msg MEMBER share_msg)
    Q_PROPERTY(qint64 gift_hit_total MEMBER gift_hit_total)
    Q_PROPERTY(qint64 gift_hit_time MEMBER gift_hit_time)
    Q_PROPERTY(qint64 auto_play_game MEMBER auto_play_game)
public:
    Q_INVOKABLE explicit CommonConfig(QObject* parent = nullptr) : QObject(parent) {}

    QString share_title;
    QString share_msg;
    qint64 gift_hit_total = 0;  // steps of a gift combo countdown
    qint64 gift_hit_time = 0;   // seconds of a gift combo countdown
    qint64 auto_play_game = 0;  // 1: the anchor's game starts by itself

    // A combo countdown exists only with at least one step.
    bool hasComboCountdown() const { return gift_hit_total > 0; }
    // Seconds of one countdown step (gift_hit_time / gift_hit_total); 0 without a countdown.
    double comboStepSeconds() const;
};
KIT_RECORD(CommonConfig)
