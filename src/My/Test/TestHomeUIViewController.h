#pragma once
#include "My/Test/TestMenuViewController.h"

class CheckInView;

// "Home UI测试": the older check-in pop-up with its flying coins, and rows kept for lobby views to come.
class TestHomeUIViewController : public TestMenuViewController {
    Q_OBJECT
public:
    static constexpr int kCoins = 7;
    static constexpr qreal kOffscreenY = -300;

    Q_INVOKABLE explicit TestHomeUIViewController(QObject* parent = nullptr);

    // Springs a new check-in pop-up from above into the middle of the screen, in a container of its own. Its
    // button flies seven coins from the pop-up's gold to the top right; after the last coin the container
    // goes and the pop-up moves back up.
    CheckInView* showCheckInView();

protected:
    void viewDidLoad() override;
};
