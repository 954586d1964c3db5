#pragma once
#include "Game/Bullfight/BullfightGameControl.h"

// The round control of the three-card game: the bullfight game's, unchanged.
class ThreeCardsGameControl : public BullfightGameControl {
    Q_OBJECT
public:
    using BullfightGameControl::BullfightGameControl;
};
