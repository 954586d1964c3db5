#pragma once
#include "My/Test/TestMenuViewController.h"

// The live menu ("直播"): the game-server commands of an anchor and a viewer, the room's control bar, the big
// gift animations, the shared live control on a test stream, and the room screen itself.
class TestLiveViewController : public TestMenuViewController {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TestLiveViewController(QObject* parent = nullptr);

protected:
    void viewDidLoad() override;
};
