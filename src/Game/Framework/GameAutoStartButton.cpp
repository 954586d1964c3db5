/*
 * Sets up the auto-start check box: its picture switches between the unticked box and the ticked
 * one with the selected state, and a white 12-point title sits beside the box.
 */
#include "Game/Framework/GameAutoStartButton.h"

#include "kit/Font.h"
#include "kit/ImageCache.h"
#include "kit/Label.h"

GameAutoStartButton::GameAutoStartButton(const QRectF& frame, kit::View* superview) : kit::Button(frame, superview)
{
    setImage(kit::ImageCache::imageNamed(QStringLiteral("game_checkbox_off")), kit::ControlStateNormal);
    setImage(kit::ImageCache::imageNamed(QStringLiteral("game_checkbox_on")), kit::ControlStateSelected);
    setTitle(QStringLiteral("自动开始"));
    setTitleColor(Qt::white);
    titleLabel()->setFont(kit::Font::systemFont(12));
    // Moves the title 4 points right of the box without narrowing it.
    setTitleEdgeInsets(kit::EdgeInsets(0, 4, 0, -4));
}
