#pragma once
#include "My/Test/TestMenuViewController.h"

// The game test menu ("游戏"): the shared game tests ("通用") and one row per game ("子游戏"). Opening it lands
// on the bullfight test, with this menu one step back.
class TestGameViewController : public TestMenuViewController {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TestGameViewController(QObject* parent = nullptr);

protected:
    void viewDidLoad() override;
};
