/*
 * Gives a hand's frame its look once, at construction: a half-transparent white one-point border
 * and rounded, clipping corners.
 */
#include "Game/CardGames/CardGroupBackgroundView.h"

CardGroupBackgroundView::CardGroupBackgroundView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview)
{
    setBorder(QColor(255, 255, 255, 128), 1);
    setCornerRadius(8, true);
}
