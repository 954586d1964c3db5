#pragma once
#include "Game/Framework/GamePokerView.h"

// The playing card of the three-card game: the card rows' face with this game's back.
class ThreeCardsPockerView : public GamePokerView {
    Q_OBJECT
public:
    static inline const QString kBackImage = QStringLiteral("TC-card-background");
    ThreeCardsPockerView() = default;
    QImage backgroundImage() override;
};
