/*
 * Supplies a poker card's images by name, the logo varying with the card id. It builds the front's
 * rank, small suit and large picture once on the card front, colouring the rank red or black by
 * suit.
 */
#include "Game/Framework/PokerView.h"

#include "Utils/ImageEffects.h"
#include "kit/ImageCache.h"

PokerView::PokerView() = default;

void PokerView::init(int cardID)
{
    // After the base init, the back is set to flip vertically and not to blur.
    FlopCardView::init(cardID);
    needVerticalFlipOnBack = true;
    needBlurOnBack = false;
}

QImage PokerView::frontImage()
{
    return kit::ImageCache::imageNamed(QStringLiteral("poker_bg.png"));
}

QImage PokerView::backgroundImage()
{
    return kit::ImageCache::imageNamed(QStringLiteral("poker_back.png"));
}

QImage PokerView::logoImage()
{
    return kit::ImageCache::imageNamed(QStringLiteral("card_logo_%1.png").arg(m_cardID));
}

void PokerView::setUpFrontContent()
{
    // The content is built only once, and only when a front exists.
    if (m_numberImageView || !m_cardFront)
        return;
    const int suit = suitOf(m_cardID);
    // The suit, taken from the card id, chooses the ink for the rank image.
    const QColor ink = isRedSuit(suit) ? redInk() : blackInk();

    m_numberImageView = new kit::ImageView(
        ImageEffects::tintedImage(kit::ImageCache::imageNamed(rankImageName(m_cardID)), ink));
    m_numberImageView->sizeToFit();
    m_numberImageView->setTag(kNumberTag);
    m_cardFront->addSubview(m_numberImageView);
    // The rank goes in the top-left corner, with the small suit below it at 35 percent of its
    // size.
    m_numberImageView->setCenter(QPointF(12, 12));

    m_smallTypeImageView = new kit::ImageView(kit::ImageCache::imageNamed(suitImageName(m_cardID)));
    m_smallTypeImageView->sizeToFit();
    m_smallTypeImageView->setTag(kSmallTypeTag);
    m_smallTypeImageView->setTransformScale(0.35, 0.35);
    m_cardFront->addSubview(m_smallTypeImageView);
    m_smallTypeImageView->setCenter(QPointF(12, 28));

    // Ids above 39 show courtImageName's image at 80 percent instead of the suit image. Either way
    // it is centred at (30, 40).
    const bool court = m_cardID > 39;
    m_bigTypeImageView = new kit::ImageView(
        kit::ImageCache::imageNamed(court ? courtImageName(m_cardID) : suitImageName(m_cardID)));
    m_bigTypeImageView->sizeToFit();
    m_bigTypeImageView->setTag(kBigTypeTag);
    if (court)
        m_bigTypeImageView->setTransformScale(0.8, 0.8);
    m_cardFront->addSubview(m_bigTypeImageView);
    m_bigTypeImageView->setCenter(QPointF(30, 40));
}
