/*
 * Supplies the three-card game's card back as the cached image named kBackImage.
 */
#include "Game/ThreeCards/ThreeCardsPockerView.h"

#include "kit/ImageCache.h"

QImage ThreeCardsPockerView::backgroundImage()
{
    return kit::ImageCache::imageNamed(kBackImage);
}
