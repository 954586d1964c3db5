/*
 * A View that paints one dot per page and moves the current page by one step on a tap.
 * setNumberOfPages and setCurrentPage clamp m_current into [0, pages − 1], or to 0 when there are
 * no pages. Every change to the pages, the current page or a colour requests a redraw.
 */
#include "kit/PageControl.h"

#include <QPainter>

namespace kit {

PageControl::PageControl(const QRectF& frame, View* superview) : View(frame, superview) {}

QSizeF PageControl::sizeForNumberOfPages(int pages)
{
    const int n = qMax(0, pages);
    // Three pages give 3×7 + 2×9 = 39 points of width; zero pages give width 0. The height is
    // always 37.
    return QSizeF(n > 0 ? n * kDotSize + (n - 1) * kDotSpacing : 0, 37);
}

void PageControl::setNumberOfPages(int pages)
{
    m_pages = qMax(0, pages);
    // Keeps the current page in range when the count shrinks: with 5 pages at page 4, setting 2
    // pages moves it to page 1.
    m_current = qBound(0, m_current, qMax(0, m_pages - 1));
    updateHidden();
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int page)
{
    m_current = qBound(0, page, qMax(0, m_pages - 1));
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides)
{
    m_hidesForSinglePage = hides;
    updateHidden();
}

void PageControl::updateHidden()
{
    // Acts only while the flag is set.
    if (m_hidesForSinglePage)
        setHidden(m_pages <= 1);
}

void PageControl::setPageIndicatorTintColor(const QColor& color)
{
    m_dotColor = color;
    setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorTintColor(const QColor& color)
{
    m_currentColor = color;
    setNeedsDisplay();
}

void PageControl::touchesEnded(const Touch& touch)
{
    const QPointF p = touch.locationInView(this);
    if (!pointInside(p) || m_pages <= 1)
        return;
    // A tap left of the centre steps back, otherwise forward. At either end the clamp yields the
    // same page, and the method returns without calling onValueChanged.
    const int page = qBound(0, m_current + (p.x() < bounds().center().x() ? -1 : 1), m_pages - 1);
    if (page == m_current)
        return;
    setCurrentPage(page);
    // Only taps report a change; setCurrentPage called directly does not.
    if (onValueChanged)
        onValueChanged(page);
}

void PageControl::draw(QPainter* painter, const QRectF& rect)
{
    if (m_pages <= 0)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    const QSizeF dots = sizeForNumberOfPages(m_pages);
    // Centres the row of dots: three dots span 39 points, so the first starts 19.5 left of centre,
    // and each next one is 16 further right.
    qreal x = rect.center().x() - dots.width() / 2;
    const qreal y = rect.center().y() - kDotSize / 2;
    for (int i = 0; i < m_pages; ++i) {
        painter->setBrush(i == m_current ? m_currentColor : m_dotColor);
        painter->drawEllipse(QRectF(x, y, kDotSize, kDotSize));
        x += kDotSize + kDotSpacing;
    }
    painter->restore();
}

} // namespace kit
