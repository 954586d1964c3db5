/*
 * Builds a lobby row from one game: id, viewer count and lives come from the game; pictures,
 * colour and the coming-soon flag come from the configuration entry for the same id.
 */
#include "Home/GameListCellItem.h"

#include "App/DataCenter.h"
#include "App/Model/GameConfig.h"
#include "App/Model/GameListItem.h"

GameListCellItem* GameListCellItem::itemWithGame(const GameListItem& game, QObject* parent)
{
    auto* item = new GameListCellItem(parent);
    item->gameID = game.game_id;
    item->currentUser = game.view_count;
    item->liveList = game.live_list;
    if (const GameConfig* config = DataCenter::sharedInstance()->gameConfigForId(game.game_id)) {
        item->logoURL = config->icon_big;
        item->textImageURL = config->icon_word;
        item->color = config->iconColor();
        // The game is coming soon exactly when its configured minimum version is negative, for
        // example -1.
        item->commingSoon = config->min_version < 0;
    }
    return item;
}
