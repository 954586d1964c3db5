#pragma once
#include "kit/View.h"

// The frame of a hand: rounded by 8 points with a thin light border, clipping what lies inside it.
class CardGroupBackgroundView : public kit::View {
    Q_OBJECT
public:
    explicit CardGroupBackgroundView(const QRectF& frame = QRectF(), kit::View* superview = nullptr);
};
