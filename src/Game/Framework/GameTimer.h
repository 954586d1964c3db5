#pragma once
#include "kit/Button.h"

// The round countdown: a badge ("button_game_timer") showing a text in gold, "-" until the first time.
// It takes no touches and is as large as its picture and title need.
class GameTimer : public kit::Button {
    Q_OBJECT
public:
    static QColor titleColor() { return QColor(254, 183, 59); }

    static GameTimer* button();
    explicit GameTimer(const QRectF& frame = QRectF(), kit::View* superview = nullptr);

    // The title label's text and the normal title.
    void setTime(const QString& text);
};
