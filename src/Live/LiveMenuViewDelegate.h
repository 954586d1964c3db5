#pragma once

// What the room hears from its menu.
class LiveMenuViewDelegate {
public:
    virtual ~LiveMenuViewDelegate() = default;
    // A row was tapped: 0 help, 1 music (openMusic is the new setting), 2 exit.
    virtual void clickLiveMenuTableViewWithIndex(int index, bool openMusic) = 0;
};
