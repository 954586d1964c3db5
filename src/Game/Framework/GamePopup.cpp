#include "Game/Framework/GamePopup.h"

#include "kit/Button.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"

kit::ImageView* GamePopup::addPanel(kit::View* parent, const QRectF& frame)
{
    auto* panel = new kit::ImageView(kit::ImageCache::imageNamed(QStringLiteral("game_popup_bg")), parent);
    panel->setFrame(frame);
    panel->setContentMode(kit::ContentMode::ScaleToFill);
    return panel;
}

kit::Button* GamePopup::addCloseButton(kit::View* parent, const QRectF& frame)
{
    auto* button = new kit::Button(frame, parent);
    button->setImage(kit::ImageCache::imageNamed(QStringLiteral("game_close_btn")));
    return button;
}
