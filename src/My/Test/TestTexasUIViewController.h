#pragma once
#include "My/Test/TestMenuViewController.h"

// Texas views with fixed data ("德州UI测试"): the anchor's whole game view and the total-bet badge.
class TestTexasUIViewController : public TestMenuViewController {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TestTexasUIViewController(QObject* parent = nullptr);

protected:
    void viewDidLoad() override;
};
