#pragma once
#include <QRectF>

namespace kit {
class Button;
class ImageView;
class View;
}

// The parts the game pop-ups share: the dark, gold-rimmed panel, the round close button and the height of
// lists that show whole rows (also the ranking beside the flop-card board).
class GamePopup {
public:
    static kit::ImageView* addPanel(kit::View* parent, const QRectF& frame);
    static kit::Button* addCloseButton(kit::View* parent, const QRectF& frame);
    // The height of a list that shows only whole rows: the whole rows of rowHeight that fit into height
    // (at least one).
    static qreal wholeRowsHeight(qreal height, qreal rowHeight);
    // The height of rows that fill height exactly: the count of preferred-height rows nearest to what fits,
    // fewer where they would come out lower than minimum (at least one row).
    static qreal filledRowHeight(qreal height, qreal preferred, qreal minimum);
};
