/*
 * Registers the Texas card class with the card factory and gives its cards the game's own back
 * image.
 */
#include "Game/Texas/TexasPokerView.h"

#include "kit/ImageCache.h"

TexasPokerView::TexasPokerView() = default;

TexasPokerView::~TexasPokerView() = default;

void TexasPokerView::registerClass()
{
    // The static's initializer runs only on the first call, so repeated calls never register the
    // class twice.
    static const bool registered = [] {
        CardView::registerCardClass<TexasPokerView>();
        return true;
    }();
    Q_UNUSED(registered);
}

QImage TexasPokerView::backgroundImage()
{
    return kit::ImageCache::imageNamed(kBackImage);
}
