/*
 * Builds a bet-bar chip: the chip picture gives the button its size and a child CoinView draws the
 * value on it. Count and enable changes are passed on to that CoinView, and layoutSubviews refits
 * it to the button's width.
 */
#include "Game/Framework/CoinButton.h"

#include "Game/Framework/CoinView.h"
#include "Utils/ImageEffects.h"
#include "kit/ImageCache.h"

CoinButton* CoinButton::button(qint64 value)
{
    return new CoinButton(value);
}

CoinButton::CoinButton(qint64 value, kit::View* superview) : KXMainButton(QRectF(), superview), m_count(value)
{
    setTag(int(value));
    // Runs before the CoinView exists, so sizeToFit sizes the button by the picture alone; the
    // CoinView's empty frame is set later in layoutSubviews.
    applyBackground();
    m_coinView = new CoinView(QRectF(), value, true, this);
    setNeedsLayout();
}

void CoinButton::setCount(qint64 count)
{
    m_count = count;
    setTag(int(count));
    if (m_coinView)
        m_coinView->setCount(count);
    setNeedsLayout();
}

void CoinButton::setEnabled(bool enabled)
{
    if (enabled == isEnabled())
        return;
    KXMainButton::setEnabled(enabled);
    applyBackground();
    if (m_coinView)
        m_coinView->setEnable(enabled);
}

void CoinButton::applyBackground()
{
    const QImage image = kit::ImageCache::imageNamed(kBackgroundImage);
    setBackgroundImage(isEnabled() ? image : ImageEffects::grayImage(image), kit::ControlStateNormal);
    sizeToFit();
}

void CoinButton::layoutSubviews()
{
    KXMainButton::layoutSubviews();
    if (!m_coinView)
        return;
    // The value area is 4 points wider for values of three digits and more.
    const qreal w = width() - (m_count > 99 ? 12 : 16);
    const QRectF frame(0, 0, qMax<qreal>(0, w), height());
    // Rebuilds the digits only when the size changes, since their scale depends on the width.
    if (m_coinView->frame().size() != frame.size()) {
        m_coinView->setFrame(frame);
        m_coinView->updateContent();
    }
    m_coinView->setCenter(QPointF(width() / 2, height() / 2 - 2));
}
