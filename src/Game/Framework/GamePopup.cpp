/*
 * Supplies the shared pop-up panel and close button, and the row arithmetic for lists.
 */
#include "Game/Framework/GamePopup.h"

#include "kit/Button.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"

#include <cmath>

kit::ImageView* GamePopup::addPanel(kit::View* parent, const QRectF& frame)
{
    auto* panel = new kit::ImageView(kit::ImageCache::imageNamed(QStringLiteral("game_popup_bg")), parent);
    panel->setFrame(frame);
    panel->setContentMode(kit::ContentMode::ScaleToFill);
    return panel;
}

qreal GamePopup::wholeRowsHeight(qreal height, qreal rowHeight)
{
    // Example: height 130 with 40-point rows gives floor(3.25) = 3 rows, so 120; height 30 still
    // gives one row, so 40, which is taller than the height.
    return qMax<qreal>(1, std::floor(height / rowHeight)) * rowHeight;
}

qreal GamePopup::filledRowHeight(qreal height, qreal preferred, qreal minimum)
{
    // With no height there is nothing to divide, so the preferred height is returned.
    if (height <= 0)
        return preferred;
    // Example: height 100, preferred 40, minimum 45: round(2.5) = 3 rows of 33.3 falls below 45,
    // so floor(100/45) = 2 rows of 50.
    qreal rows = qMax<qreal>(1, std::round(height / preferred));
    if (height / rows < minimum)
        rows = qMax<qreal>(1, std::floor(height / minimum));
    return height / rows;
}

kit::Button* GamePopup::addCloseButton(kit::View* parent, const QRectF& frame)
{
    auto* button = new kit::Button(frame, parent);
    button->setImage(kit::ImageCache::imageNamed(QStringLiteral("game_close_btn")));
    return button;
}
