#pragma once
#include "App/KXMainButton.h"

// An image button ("button_game_clearbet") of the game views, as large as its picture when made without a frame.
class GameClearBetButton : public KXMainButton {
    Q_OBJECT
public:
    static GameClearBetButton* button();
    explicit GameClearBetButton(const QRectF& frame = QRectF(), kit::View* superview = nullptr);
};
