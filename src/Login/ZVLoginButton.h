#pragma once
#include "kit/Button.h"

// The round picture buttons of the login screens.
class ZVLoginButton : public kit::Button {
    Q_OBJECT
public:
    using kit::Button::Button;
};
