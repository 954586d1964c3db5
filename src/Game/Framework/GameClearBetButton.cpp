/*
 * Makes the clear-bet image button, with its normal-state picture and, without a frame, the
 * picture's size.
 */
#include "Game/Framework/GameClearBetButton.h"

#include "kit/ImageCache.h"

GameClearBetButton* GameClearBetButton::button()
{
    return new GameClearBetButton();
}

GameClearBetButton::GameClearBetButton(const QRectF& frame, kit::View* superview) : KXMainButton(frame, superview)
{
    setBackgroundImage(kit::ImageCache::imageNamed(QStringLiteral("button_game_clearbet")), kit::ControlStateNormal);
    if (frame.isEmpty())
        sizeToFit();
}
