#include "App/Model/ConfigModel.h"

QString ConfigModel::userLevelWithLvl(const QString& lvl) const
{
    for (const UserLevel* row : level_list)
        if (row && row->level == lvl)
            return row->icon;
    return {};
}
