#pragma once

// What the opener of the live agreement hears when the anchor has accepted it.
class UserLiveProtocolViewControllerDelegate {
public:
    virtual ~UserLiveProtocolViewControllerDelegate() = default;
    virtual void userLiveProtocolViewControllerDidClose() = 0;
};
