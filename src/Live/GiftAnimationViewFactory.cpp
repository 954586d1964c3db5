/*
 * Maps a gift id to a newly allocated animation view. The car and ship ids get their own view
 * classes, ids 1 to 6 get a generic frame-sequence view configured from the table above, and any
 * other id yields nullptr.
 */
#include "Live/GiftAnimationViewFactory.h"

#include "Live/GiftAnimationCarView.h"
#include "Live/GiftAnimationShipView.h"
#include "Live/GiftAnimationView.h"

namespace GiftAnimationViewFactoryDetail {

struct Sequence {
    int frames;
    const char* sound; // nullptr: silent
};

// Gifts 1 to 6 by id.
constexpr Sequence kSequences[] = {
    {1, nullptr}, {20, "RoseSound.mp3"}, {20, "RoseSound.mp3"}, {11, "RedPocketSound.mp3"},
    {11, "RingSound.mp3"}, {19, "RingSound.mp3"},
};

} // namespace GiftAnimationViewFactoryDetail

GiftAnimationViewFactory* GiftAnimationViewFactory::sharedInstance()
{
    // A function-local static, built on the first call.
    static GiftAnimationViewFactory instance;
    return &instance;
}

GiftAnimationView* GiftAnimationViewFactory::animationView(int type, const QRectF& frame) const
{
    using namespace GiftAnimationViewFactoryDetail;
    if (type == GiftAnimationCarView::kType)
        return new GiftAnimationCarView(frame);
    if (type == kShipGiftId)
        return new GiftAnimationShipView(frame);
    if (type < 1 || type > int(std::size(kSequences)))
        return nullptr;
    // Ids are 1-based, so id 3 reads kSequences[2] and gives a 20-frame view that plays
    // RoseSound.mp3.
    const Sequence& s = kSequences[type - 1];
    auto* view = new GiftAnimationView(frame, s.frames, type);
    if (s.sound)
        view->soundFileName = QString::fromLatin1(s.sound);
    if (type == 1)
        view->showingDuration = 0;
    return view;
}
