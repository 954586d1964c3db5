#pragma once
#include <QRectF>

namespace kit {
class Button;
class ImageView;
class View;
}

// The parts the game pop-ups share: the dark, gold-rimmed panel and the round close button.
class GamePopup {
public:
    static kit::ImageView* addPanel(kit::View* parent, const QRectF& frame);
    static kit::Button* addCloseButton(kit::View* parent, const QRectF& frame);
};
