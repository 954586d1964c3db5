/*
 * Adapts PokerView so both faces and the pictures scale with the card's bounds. Once the base
 * class has built the front, each picture's transform is reset and set to aspect-fit, and layout
 * places every picture by the card's width.
 */
#include "Game/Framework/GamePokerView.h"

GamePokerView::GamePokerView() = default;

void GamePokerView::init(int cardID)
{
    PokerView::init(cardID);
    setNeedsLayout();
}

void GamePokerView::setUpFrontContent()
{
    PokerView::setUpFrontContent();
    for (kit::ImageView* image : {m_numberImageView.data(), m_smallTypeImageView.data(), m_bigTypeImageView.data()}) {
        if (!image)
            continue;
        // Resetting the transform leaves the frames set in layoutSubviews as the only thing that
        // sizes the pictures.
        image->setLayerTransform(kit::ViewTransform::identity());
        image->setContentMode(kit::ContentMode::ScaleAspectFit);
    }
    setNeedsLayout();
}

void GamePokerView::layoutSubviews()
{
    PokerView::layoutSubviews();
    const QRectF all = bounds();
    if (m_cardBack)
        m_cardBack->setFrame(all);
    if (!m_cardFront)
        return;
    m_cardFront->setFrame(all);
    const qreal w = all.width();
    // Example: a card 60 wide gets a 15-point rank picture at (5, 5), the small suit at (5, 22),
    // and a 36-point large picture at (19, height − 41).
    const qreal rank = w / 4;
    if (m_numberImageView)
        m_numberImageView->setFrame(QRectF(5, 5, rank, rank));
    if (m_smallTypeImageView)
        m_smallTypeImageView->setFrame(QRectF(5, 5 + rank + 2, rank, rank));
    if (m_bigTypeImageView) {
        const qreal big = 0.6 * w;
        m_bigTypeImageView->setFrame(QRectF(w - 5 - big, all.height() - 5 - big, big, big));
    }
}
