/*
 * Draws a number as a row of digit pictures inside one content view, which is thrown away and
 * rebuilt for each new value, enable state or frame. updateContent collects the digits, shrinks
 * the row to the view's width and centres it.
 */
#include "Game/Framework/CoinView.h"

#include "Utils/ImageEffects.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"

#include <QList>

CoinView::CoinView(const QRectF& frame, qint64 count, bool enable, kit::View* superview)
    : kit::View(frame, superview), m_count(count), m_enable(enable)
{
    // Touches go to the views behind it.
    setUserInteractionEnabled(false);
    updateContent();
}

void CoinView::setCount(qint64 count)
{
    if (count == m_count)
        return;
    m_count = count;
    updateContent();
}

void CoinView::setEnable(bool enable)
{
    if (enable == m_enable)
        return;
    m_enable = enable;
    updateContent();
}

void CoinView::updateContent()
{
    if (m_contentView)
        m_contentView->removeFromSuperviewAndDelete();
    m_contentView = nullptr;

    // Digits from the least significant to the most significant, each put at the front of the row.
    QList<kit::ImageView*> digits;
    qreal rowWidth = 0;
    // A count of 0 or below yields no digits and a zero-width row. For 250 the loop takes 0, 5, 2,
    // so prepending leaves 2, 5, 0.
    for (qint64 rest = m_count; rest >= 1; rest /= 10) {
        QImage digit = kit::ImageCache::imageNamed(kDigitImageFormat.arg(rest % 10));
        if (!m_enable)
            digit = ImageEffects::grayImage(digit);
        auto* view = new kit::ImageView(digit);
        view->sizeToFit();
        digits.prepend(view);
        rowWidth += view->width();
    }
    // E.g. a 120-point row in a 48-point view gets scale 0.4; a row that fits keeps scale 1.
    const qreal scale = rowWidth > width() && rowWidth > 0 ? width() / rowWidth : 1;
    auto* content = new kit::View(QRectF(0, 0, rowWidth * scale, height()));
    content->setUserInteractionEnabled(false);
    content->setCenter(boundsCenter());
    qreal x = 0;
    for (kit::ImageView* digit : digits) {
        // Positions use the scaled widths, and the transform shrinks each picture to match them.
        const qreal w = digit->width() * scale;
        if (scale < 1)
            digit->setTransformScale(scale, scale);
        content->addSubview(digit);
        digit->setCenter(QPointF(x + w / 2, height() / 2 + 3));
        x += w;
    }
    addSubview(content);
    m_contentView = content;
}
