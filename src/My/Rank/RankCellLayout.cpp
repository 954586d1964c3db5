/*
 * Works out the place-block width from the screen width and inserts that block behind every other
 * subview of a row's content view.
 */
#include "My/Rank/RankCellLayout.h"

#include "kit/Application.h"
#include "kit/View.h"

qreal RankCellLayout::placeBlockWidth()
{
    return kit::Application::shared().screenSize().width() <= 320 ? 80 : 100;
}

kit::View* RankCellLayout::addPlaceBlock(kit::View* contentView)
{
    auto* block = new kit::View(QRectF(0, 0, placeBlockWidth(), kRowHeight));
    contentView->insertSubview(block, 0);
    return block;
}
