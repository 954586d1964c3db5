/*
 * Creates a track and a thumb beside a scroll view, in its superview, and place() resizes or hides
 * them from the list's frame, content height and offset.
 */
#include "Game/Framework/ListScrollBar.h"

// The list is the bar's QObject parent. If the list has no superview, no bars are made and place()
// does nothing.
ListScrollBar::ListScrollBar(kit::ScrollView* list, qreal gap) : QObject(list), m_list(list), m_gap(gap)
{
    kit::View* superview = list ? list->superview() : nullptr;
    if (!superview)
        return;
    m_track = new kit::View(QRectF(), superview);
    m_track->setBackgroundColor(QColor(255, 255, 255, 40));
    m_thumb = new kit::View(QRectF(), superview);
    m_thumb->setBackgroundColor(QColor(255, 255, 255, 190));
    for (kit::View* bar : {m_track.data(), m_thumb.data()}) {
        bar->setCornerRadius(kWidth / 2);
        bar->setUserInteractionEnabled(false);
        bar->setHidden(true);
    }
    place();
}

void ListScrollBar::place()
{
    if (!m_list || !m_track || !m_thumb)
        return;
    const QRectF list = m_list->frame();
    const qreal shown = list.height();
    const qreal all = m_list->contentSize().height();
    // The bars are hidden when the list is hidden, has no height, or all its content fits.
    const bool hidden = m_list->isHidden() || shown <= 0 || all <= shown;
    m_track->setHidden(hidden);
    m_thumb->setHidden(hidden);
    if (hidden)
        return;
    const qreal left = list.right() + m_gap;
    m_track->setFrame(QRectF(left, list.top(), kWidth, shown));
    // The thumb length is in proportion to the share in sight but never below 12. For example,
    // shown 200 and all 800 give a length of 50.
    const qreal length = qMax(kShortestThumb, shown * shown / all);
    // The fraction scrolled is clamped to 0 to 1 against overscroll. For example, an offset of 300
    // out of 600 gives 0.5, which puts the thumb 75 points down.
    const qreal travel = qBound<qreal>(0, m_list->contentOffset().y() / (all - shown), 1);
    m_thumb->setFrame(QRectF(left, list.top() + travel * (shown - length), kWidth, length));
}
