#pragma once
#include "My/Test/TestMenuViewController.h"

// "Home测试": leads to the lobby's view tests and its request tests.
class TestHomeViewController : public TestMenuViewController {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TestHomeViewController(QObject* parent = nullptr);

protected:
    void viewDidLoad() override;
};
