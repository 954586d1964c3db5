/*
 * Gives a tab its looks: a bold 14-point title from construction, then the selected background and
 * both title colours once awakeFromNib runs; the normal state has no background picture.
 */
#include "Game/Framework/FlopCardHelpViewButton.h"

#include "kit/Font.h"
#include "kit/ImageCache.h"
#include "kit/Label.h"

FlopCardHelpViewButton::FlopCardHelpViewButton(const QRectF& frame, kit::View* superview) : kit::Button(frame, superview)
{
    titleLabel()->setFont(kit::Font::boldSystemFont(14));
}

void FlopCardHelpViewButton::awakeFromNib()
{
    setBackgroundImage(kit::ImageCache::imageNamed(QStringLiteral("game_tab")), kit::ControlStateSelected);
    setTitleColor(Qt::white, kit::ControlStateSelected);
    setTitleColor(normalTitleColor(), kit::ControlStateNormal);
}
