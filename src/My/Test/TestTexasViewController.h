#pragma once
#include "My/Test/TestCardGameViewController.h"

// Texas against the test game server ("德州测试", game 1004, anchor C), as a viewer or as the anchor.
class TestTexasViewController : public TestCardGameViewController {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TestTexasViewController(QObject* parent = nullptr);

protected:
    void viewDidLoad() override;
};
