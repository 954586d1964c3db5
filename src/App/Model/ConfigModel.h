#pragma once
#include "App/Model/ADItem.h"
#include "App/Model/CommonConfig.h"
#include "App/Model/GameConfig.h"
#include "App/Model/LiveConfig.h"
#include "App/Model/PayItem.h"
#include "App/Model/UserLevel.h"
#include "App/Model/ZVGift.h"
#include "kit/ModelMapping.h"
#include <QList>
#include <QObject>

// The server configuration: the value of the "config_list" reply.
class ConfigModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<ZVGift*> gift_list MEMBER gift_list)
    Q_PROPERTY(QList<UserLevel*> level_list MEMBER level_list)
    Q_PROPERTY(QList<PayItem*> item_list MEMBER item_list)
    Q_PROPERTY(QList<GameConfig*> game_config MEMBER game_config)
    Q_PROPERTY(QList<ADItem*> ads_list MEMBER ads_list)
    Q_PROPERTY(CommonConfig* common_config MEMBER common_config)
    Q_PROPERTY(LiveConfig* live_config MEMBER live_config)
public:
    Q_INVOKABLE explicit ConfigModel(QObject* parent = nullptr) : QObject(parent) {}

    QList<ZVGift*> gift_list;
    QList<UserLevel*> level_list;
    QList<PayItem*> item_list;
    QList<GameConfig*> game_config;   // in the server's order
    QList<ADItem*> ads_list;          // in display order
    CommonConfig* common_config = nullptr;
    LiveConfig* live_config = nullptr;

    // The icon of the first level row whose level text equals lvl exactly; empty when none does.
    QString userLevelWithLvl(const QString& lvl) const;
    // The first game of game_config with that id, in list order; nullptr when there is none.
    GameConfig* gameConfigForId(qint64 gameId) const;
};
KIT_RECORD(ConfigModel)
