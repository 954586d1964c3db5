#pragma once
#include "My/Test/TestMenuViewController.h"

// The flop-card views with fixed data ("翻翻乐测试"): each tap lays a new anchor-side game view, viewer-side
// game view or six-card grid over the menu.
class TestFlopCardViewController : public TestMenuViewController {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TestFlopCardViewController(QObject* parent = nullptr);

protected:
    void viewDidLoad() override;
};
