#pragma once
#include "App/VQViewController.h"

// Screens of two related classes for the class lookups of the navigation helpers.
class LowerScreen : public VQViewController {
    Q_OBJECT
public:
    using VQViewController::VQViewController;
};

class UpperScreen : public LowerScreen {
    Q_OBJECT
public:
    using LowerScreen::LowerScreen;
};
