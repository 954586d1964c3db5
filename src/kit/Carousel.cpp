/*
 * Shows a row of full-width items through two reusable slots, since an item as wide as the
 * carousel leaves at most two in sight. Every offset passes through normalized before it is
 * stored. updateFrames maps the offset to the item in each slot, asks the data source for a view
 * when a slot's item changes, and places the views. updateMotion attaches a Clock frame callback
 * that moves the offset while autoscroll is set, items exist and a window holds the carousel.
 */
#include "kit/Carousel.h"

#include "kit/Clock.h"

#include <cmath>

namespace kit {

Carousel::Carousel(const QRectF& frame, View* superview) : View(frame, superview)
{
    setClipsToBounds(true);
    // One slot for the item at the leading edge and one for the item after it.
    m_slots.resize(2);
}

Carousel::~Carousel()
{
    if (m_frameCallback)
        Clock::shared().removeFrameCallback(m_frameCallback);
}

void Carousel::setDataSource(CarouselDataSource* dataSource)
{
    m_dataSource.set(dataSource);
    reloadData();
}

void Carousel::setAutoscroll(qreal itemsPerSecond)
{
    m_autoscroll = itemsPerSecond;
    updateMotion();
}

qreal Carousel::normalized(qreal offset) const
{
    if (m_count <= 0)
        return 0;
    if (wrapEnabled) {
        // Example with 3 items: an offset of -0.5 gives fmod -0.5, shifted to 2.5; an offset of
        // 4.2 gives 1.2.
        const qreal wrapped = std::fmod(offset, qreal(m_count));
        return wrapped < 0 ? wrapped + m_count : wrapped;
    }
    // Without wrap, the last item can reach the leading edge but never scroll past it.
    return std::clamp(offset, qreal(0), qreal(m_count - 1));
}

void Carousel::setScrollOffset(qreal offset)
{
    m_offset = normalized(offset);
    updateFrames();
}

int Carousel::currentItemIndex() const
{
    return m_count > 0 ? int(std::floor(m_offset)) % m_count : -1;
}

QList<View*> Carousel::visibleItemViews() const
{
    QList<View*> views;
    for (const Slot& slot : m_slots)
        if (slot.view && !slot.view->isHidden())
            views.append(slot.view);
    return views;
}

void Carousel::reloadData()
{
    CarouselDataSource* ds = dataSource();
    m_count = ds ? std::max(0, ds->numberOfItems(this)) : 0;
    // Forgetting each slot's index makes updateFrames ask the data source again for every shown
    // item.
    for (Slot& slot : m_slots)
        slot.index = -1;
    m_offset = normalized(m_offset);
    updateFrames();
    updateMotion();
}

void Carousel::updateFrames()
{
    CarouselDataSource* ds = dataSource();
    const qreal w = width();
    const qreal first = std::floor(m_offset);
    for (size_t k = 0; k < m_slots.size(); ++k) {
        Slot& slot = m_slots[k];
        // Example: width 100 and offset 2.25 put slot 0 on item 2 at x -25 and slot 1 on item 3 at
        // x 75; with wrap on and 3 items, item 3 becomes item 0.
        qreal position = first + qreal(k);
        int index = int(position);
        bool shown = ds && m_count > 0;
        if (shown && wrapEnabled)
            index = ((index % m_count) + m_count) % m_count;
        else if (shown && index >= m_count)
            shown = false;
        // The second slot is needed only while the first is partly out of sight.
        if (k > 0 && m_offset == first)
            shown = false;
        if (!shown) {
            if (slot.view)
                slot.view->setHidden(true);
            continue;
        }
        if (slot.index != index || !slot.view) {
            View* view = ds->viewForItem(this, index, slot.view);
            // When the data source returns a different view, the old one is deleted because the
            // carousel owns it.
            if (slot.view && view != slot.view)
                slot.view->removeFromSuperviewAndDelete();
            slot.view = view;
            slot.index = index;
            if (view && view->superview() != this)
                addSubview(view);
        }
        if (slot.view) {
            slot.view->setHidden(false);
            slot.view->setFrame(QRectF((position - m_offset) * w, 0, w, height()));
        }
    }
}

void Carousel::updateMotion()
{
    const bool run = m_autoscroll != 0 && m_count > 0 && window() != nullptr;
    if (run && !m_frameCallback) {
        // The first frame after attaching only records its time, so time spent detached is not
        // scrolled.
        m_lastFrameMs = -1;
        QPointer<Carousel> self(this);
        m_frameCallback = Clock::shared().addFrameCallback(this, [self](qint64 now) {
            if (!self)
                return false;
            if (self->m_lastFrameMs >= 0)
                self->setScrollOffset(self->m_offset - self->m_autoscroll * qreal(now - self->m_lastFrameMs) / 1000.0);
            self->m_lastFrameMs = now;
            return true;
        });
    } else if (!run && m_frameCallback) {
        Clock::shared().removeFrameCallback(m_frameCallback);
        m_frameCallback = 0;
    }
}

void Carousel::layoutSubviews()
{
    // A new size fills every item view again (the data source sizes them).
    if (size() != m_laidOutSize) {
        m_laidOutSize = size();
        for (Slot& slot : m_slots)
            slot.index = -1;
    }
    updateFrames();
}

void Carousel::didMoveToWindow()
{
    updateMotion();
}

} // namespace kit
