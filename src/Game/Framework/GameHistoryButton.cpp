/*
 * Builds the game views' history button: its picture is set for the normal state, and a button
 * made without a frame takes the picture's size.
 */
#include "Game/Framework/GameHistoryButton.h"

#include "kit/ImageCache.h"

GameHistoryButton* GameHistoryButton::button()
{
    return new GameHistoryButton();
}

GameHistoryButton::GameHistoryButton(const QRectF& frame, kit::View* superview) : KXMainButton(frame, superview)
{
    setBackgroundImage(kit::ImageCache::imageNamed(QStringLiteral("button_game_history")), kit::ControlStateNormal);
    if (frame.isEmpty())
        sizeToFit();
}
