#pragma once
#include <QtGlobal>

namespace kit {
class View;
}

// What the two ranking rows share: the place block at the left of the content view, 100 points wide (80 on
// a 320-point screen) and as high as the row.
class RankCellLayout {
public:
    static constexpr qreal kRowHeight = 80;
    static constexpr qreal kAvatarSide = 50;
    static qreal placeBlockWidth();
    // A new place block, the first subview of the content view.
    static kit::View* addPlaceBlock(kit::View* contentView);
};
