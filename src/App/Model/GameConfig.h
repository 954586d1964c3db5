#pragma once
#include "kit/ModelMapping.h"
#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>

// One game's configuration.
class GameConfig : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 ID MEMBER ID)
    Q_CLASSINFO("rename:ID", "id")
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString icon_big MEMBER icon_big)
    Q_PROPERTY(QString icon_word MEMBER icon_word)
    Q_PROPERTY(QString icon_rgb MEMBER icon_rgb)
    Q_PROPERTY(QString icon_tag MEMBER icon_tag)
    Q_PROPERTY(QVariantList card_list MEMBER card_list)
    Q_PROPERTY(QVariantList payout_config MEMBER payout_config)
    Q_PROPERTY(QString bet_option MEMBER bet_option)
    Q_PROPERTY(qint64 max_bet MEMBER max_bet)
    Q_PROPERTY(qint64 pre_time MEMBER pre_time)
    Q_PROPERTY(qint64 bet_time MEMBER bet_time)
    Q_PROPERTY(qint64 post_time MEMBER post_time)
    Q_PROPERTY(qint64 interval_time MEMBER interval_time)
    Q_PROPERTY(qint64 min_version MEMBER min_version)
public:
    Q_INVOKABLE explicit GameConfig(QObject* parent = nullptr) : QObject(parent) {}

    qint64 ID = 0;             // game id
    QString name;
    QString icon;              // picture name
    QString icon_big;          // lobby logo address
    QString icon_word;         // lobby title picture address
    QString icon_rgb;          // lobby cell colour as a colour string
    QString icon_tag;          // tag picture address
    QVariantList card_list;    // per bet card, the dictionary as received
    QVariantList payout_config;// per wheel segment, the dictionary as received
    QString bet_option;        // chip values, comma-separated
    qint64 max_bet = 0;
    qint64 pre_time = 0;
    qint64 bet_time = 0;
    qint64 post_time = 0;
    qint64 interval_time = 0;
    qint64 min_version = 0;    // negative: the game is coming soon

    // The lobby cell colour read from icon_rgb; invalid when the text is no colour.
    QColor iconColor() const { return colorWithString(icon_rgb); }

    // Reads a colour string: "rgb(r,g,b)" with components 0-255, "#" with 3 or 6 hex digits, "0x"/"0X" with
    // 6 or 8 hex digits (0xAARRGGBB), or a colour name (clear, transparent, red, black, darkgray, lightgray,
    // white, gray, green, blue, cyan, yellow, magenta, orange, purple, brown; any case). The "#" forms and
    // the names take an optional alpha 0-1 as a second word. Anything else gives an invalid colour; a text
    // that is not empty and does not read is logged.
    static QColor colorWithString(const QString& text);
};
KIT_RECORD(GameConfig)
