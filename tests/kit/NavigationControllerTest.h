#pragma once
#include "kit/ViewController.h"

// Screens of distinct classes for the class lookups of the navigation tests.
class FirstKindScreen : public kit::ViewController {
    Q_OBJECT
};

class SecondKindScreen : public FirstKindScreen {
    Q_OBJECT
};
