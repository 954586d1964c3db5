#pragma once
#include "App/KXMainButton.h"

// An image button ("button_game_history") of the game views, as large as its picture when made without a frame.
class GameHistoryButton : public KXMainButton {
    Q_OBJECT
public:
    static GameHistoryButton* button();
    explicit GameHistoryButton(const QRectF& frame = QRectF(), kit::View* superview = nullptr);
};
