/*
 * Builds the round's countdown badge from its image and a bold gold title, takes no touches and
 * sizes itself to fit. setTime sets both the normal-state title and the label's text, then asks
 * for a new layout.
 */
#include "Game/Framework/GameTimer.h"

#include "kit/Font.h"
#include "kit/ImageCache.h"
#include "kit/Label.h"

GameTimer* GameTimer::button()
{
    return new GameTimer();
}

GameTimer::GameTimer(const QRectF& frame, kit::View* superview) : kit::Button(frame, superview)
{
    setBackgroundImage(kit::ImageCache::imageNamed(QStringLiteral("button_game_timer")), kit::ControlStateNormal);
    setTitle(QStringLiteral("-"));
    setTitleColor(titleColor());
    titleLabel()->setFont(kit::Font::boldSystemFont(15));
    setUserInteractionEnabled(false);
    sizeToFit();
}

void GameTimer::setTime(const QString& text)
{
    setTitle(text, kit::ControlStateNormal);
    titleLabel()->setText(text);
    setNeedsLayout();
}
