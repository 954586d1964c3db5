#pragma once
#include "My/Test/TestMenuViewController.h"

// The big gift animations one by one ("礼物动画测试"): each row plays the animation of one gift type over this
// screen through the gift manager, which shows them here while the screen is on display. Nothing is sent.
class TestGiftAnimationViewController : public TestMenuViewController {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TestGiftAnimationViewController(QObject* parent = nullptr);

    // Plays the animation of the type (1 to 8) over this screen.
    void startAnimation(int type);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
};
