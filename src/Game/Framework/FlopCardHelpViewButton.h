#pragma once
#include "kit/Button.h"

// A tab of the help and history pop-up: the picture "game_tab" and a white title while selected, a green
// title on nothing otherwise.
class FlopCardHelpViewButton : public kit::Button {
    Q_OBJECT
public:
    static QColor normalTitleColor() { return QColor(12, 103, 65); }

    explicit FlopCardHelpViewButton(const QRectF& frame = QRectF(), kit::View* superview = nullptr);

    // The looks of the two states (run after loading).
    void awakeFromNib();
};
