#pragma once
#include <QRectF>

// What the last handled keyboard notification said.
class YBTKeyboardInfo {
public:
    enum Action : unsigned { Appear = 0, Disappear = 1 };

    double animationDuration = 0; // seconds
    unsigned animationCurve = 0;
    QRectF frameBegin;
    QRectF frameEnd;
    double heightIncrement = 0; // end frame height minus the previous end frame height
    double keyboardHeight = 0;
    bool isSameAction = false;
    unsigned action = Appear;
};
