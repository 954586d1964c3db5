#pragma once
#include <QRectF>

class GiftAnimationView;

// Makes the large animation of a gift id: frame sequences for 1 to 6, the sports car for 7, the ship for 8,
// nothing for any other id.
class GiftAnimationViewFactory {
public:
    static GiftAnimationViewFactory* sharedInstance();

    // A new view without parent, or nullptr for a gift without animation.
    GiftAnimationView* animationView(int type, const QRectF& frame) const;
    // The type() of the view animationView makes for a gift id: the id, but 0 for the ship, which has no
    // frame sequence of its own.
    static int viewType(int giftId) { return giftId == kShipGiftId ? 0 : giftId; }
    static constexpr int kShipGiftId = 8;

private:
    GiftAnimationViewFactory() = default;
};
