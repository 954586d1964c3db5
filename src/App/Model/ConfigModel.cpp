/*
 * Linear lookups over the configuration lists. Each skips null entries and returns the first
 * match, so a later duplicate is never reached.
 */
#include "App/Model/ConfigModel.h"

QString ConfigModel::userLevelWithLvl(const QString& lvl) const
{
    for (const UserLevel* row : level_list)
        if (row && row->level == lvl)
            return row->icon;
    return {};
}

GameConfig* ConfigModel::gameConfigForId(qint64 gameId) const
{
    for (GameConfig* game : game_config)
        if (game && game->ID == gameId)
            return game;
    return nullptr;
}
