#pragma once
#include "kit/Button.h"

// The anchor's auto-start check box: a box ticked while selected, with its title. The control bar flips
// it on every tap.
class GameAutoStartButton : public kit::Button {
    Q_OBJECT
public:
    explicit GameAutoStartButton(const QRectF& frame = QRectF(), kit::View* superview = nullptr);
};
