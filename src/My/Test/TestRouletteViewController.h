#pragma once
#include "My/Test/TestMenuViewController.h"

// The roulette test menu ("轮盘测试"): the wheel and bet cards by hand, the round controller against the test
// server, and a whole anchor-side game. Opening it lands on the wheel screen, with this menu one step back.
class TestRouletteViewController : public TestMenuViewController {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TestRouletteViewController(QObject* parent = nullptr);

protected:
    void viewDidLoad() override;
};
