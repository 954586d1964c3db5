#pragma once

namespace kit {
class Button;
}

// What the gift picker tells its owner; every hook is optional (empty by default).
class ZVGiftListViewDelegate {
public:
    virtual ~ZVGiftListViewDelegate() = default;
    virtual void giftViewWillAppear() {}
    virtual void giftViewWillDisappear() {}
    virtual void giftViewDidClickButton(kit::Button* button) { (void)button; }
};
