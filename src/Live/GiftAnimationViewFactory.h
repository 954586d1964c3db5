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

private:
    GiftAnimationViewFactory() = default;
};
