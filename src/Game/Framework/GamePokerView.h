#pragma once
#include "Game/Framework/PokerView.h"

// A playing card whose faces and pictures follow the card's size, so that card rows can size their cards
// freely: both faces fill the card; the rank picture sits 5 points inside the top left corner at a quarter
// of the width, the small suit under it at the same width, and the large picture 5 points inside the bottom
// right corner at 0.6 of the width.
class GamePokerView : public PokerView {
    Q_OBJECT
public:
    GamePokerView();

    void init(int cardID) override;
    void setUpFrontContent() override;
    void layoutSubviews() override;
};
