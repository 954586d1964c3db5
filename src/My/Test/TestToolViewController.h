#pragma once
#include "My/Test/TestMenuViewController.h"

// Tools by hand: the crash reporter's self-test (the process ends at once and leaves a crash log).
class TestToolViewController : public TestMenuViewController {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TestToolViewController(QObject* parent = nullptr);

protected:
    void viewDidLoad() override;
};
