/*
 * Builds one wheel cell from its id: the matching logo image, sized to fit, centred in the cell
 * and drawn at kLogoScale; playSelectedAnimation runs a spring on that logo's scale.
 */
#include "Game/Roulette/RouletteViewCell.h"

#include "kit/Animation.h"
#include "kit/ImageCache.h"

RouletteViewCell::RouletteViewCell(const QRectF& frame, int ID) : kit::View(frame), m_ID(ID)
{
    m_logo = new kit::ImageView(kit::ImageCache::imageNamed(QStringLiteral("card_logo_%1.png").arg(ID)), this);
    m_logo->sizeToFit();
    m_logo->setCenter(boundsCenter());
    m_logo->setTransformScale(kLogoScale, kLogoScale);
}

void RouletteViewCell::playSelectedAnimation()
{
    auto* spring = new kit::SpringAnimation;
    spring->keyPath = QStringLiteral("transform.scale");
    // Worked numbers: the spring starts at 0.6 × 1.05 = 0.63 and settles back to 0.6.
    spring->from = kLogoScale * 1.05;
    spring->to = kLogoScale;
    spring->bounciness = 3;
    spring->speed = 1;
    spring->friction = 6;
    spring->tension = kit::SpringAnimation::springConstants(1, 3).first;
    m_logo->addAnimation(spring, kSelectedAnimation);
}
