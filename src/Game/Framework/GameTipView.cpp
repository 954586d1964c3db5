/*
 * Draws the banner as a background picture with at most one tip picture inserted above it, both at
 * their images' own size and centred on the point taken at construction. showTip swaps the tip
 * picture and starts or cancels the scale spring under kShowAnimation; hide runs its shrink under
 * the same key, so each replaces the other.
 */
#include "Game/Framework/GameTipView.h"

#include "kit/Animation.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"

GameTipView::GameTipView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview)
{
    setUserInteractionEnabled(false);
    m_imgCenter = boundsCenter();
    m_imgBackground = new kit::ImageView(kit::ImageCache::imageNamed(kBackgroundImage), this);
    m_imgBackground->setContentMode(kit::ContentMode::ScaleToFill);
    placePictures();
}

void GameTipView::placePictures()
{
    // Before the first showTip m_imgTip is null and is skipped, so only the background is placed.
    for (kit::ImageView* picture : {m_imgBackground.data(), m_imgTip.data()}) {
        if (!picture)
            continue;
        picture->setSize(picture->image().deviceIndependentSize());
        picture->setCenter(m_imgCenter);
    }
}

void GameTipView::showTip(const QString& imageName, bool animated)
{
    if (m_imgTip)
        m_imgTip->removeFromSuperviewAndDelete();
    m_imgTip = new kit::ImageView(kit::ImageCache::imageNamed(imageName));
    m_imgTip->setContentMode(kit::ContentMode::ScaleToFill);
    insertSubviewAbove(m_imgTip, m_imgBackground);
    placePictures();

    if (!animated) {
        // The spring is removed first so that it cannot drive the scale back from the full size
        // set next.
        removeAnimationForKey(kShowAnimation);
        setTransformScale(1, 1);
        return;
    }
    auto* spring = new kit::SpringAnimation;
    spring->keyPath = QStringLiteral("scale");
    spring->from = 0.0;
    spring->to = 1.0;
    spring->bounciness = kShowBounciness;
    addAnimation(spring, kShowAnimation);
}

void GameTipView::hide()
{
    auto* shrink = new kit::BasicAnimation;
    shrink->keyPath = QStringLiteral("scale");
    shrink->to = 0.0;
    shrink->duration = kHideSeconds;
    addAnimation(shrink, kShowAnimation);
}
