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
    setTitleEdgeInsets(kit::EdgeInsets(0, 4, 0, 0));
}
