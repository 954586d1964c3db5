#pragma once
#include "My/Test/TestCardGameViewController.h"

// Three-card against the test game server ("炸金花测试", game 1005, anchor E), as a viewer or as the anchor,
// and its two card groups with fixed cards.
class TestThreeCardsViewController : public TestCardGameViewController {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TestThreeCardsViewController(QObject* parent = nullptr);

protected:
    void viewDidLoad() override;
};
