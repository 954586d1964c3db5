/*
 * Queues gift animations with their start actions and plays only the head. Each view's finish or
 * destruction reaches firstEnded, which removes that entry (or the first emptied one), deletes the
 * view and starts the next head.
 */
#include "Live/GiftAnimationEmitter.h"

#include "Live/GiftAnimationView.h"

#include "kit/Clock.h"

#include <utility>

GiftAnimationEmitter::GiftAnimationEmitter(QObject* parent) : QObject(parent) {}

GiftAnimationEmitter::~GiftAnimationEmitter()
{
    // The connections capture this, so each live queued view is cut off from the emitter before it
    // goes.
    for (const Entry& e : std::as_const(m_queue))
        if (e.view)
            e.view->disconnect(this);
}

QList<GiftAnimationView*> GiftAnimationEmitter::queue() const
{
    QList<GiftAnimationView*> views;
    for (const Entry& e : m_queue)
        if (e.view)
            views.append(e.view);
    return views;
}

void GiftAnimationEmitter::clear()
{
    // The queue is emptied before any view is touched, so a later firstEnded finds nothing to act
    // on.
    const QList<Entry> queued = std::exchange(m_queue, {});
    for (const Entry& e : queued) {
        if (!e.view)
            continue;
        e.view->disconnect(this);
        e.view->removeFromSuperview();
        e.view->deleteLater();
    }
}

bool GiftAnimationEmitter::repeatsLast(int type) const
{
    return !m_queue.isEmpty() && m_queue.last().view && m_queue.last().view->type() == type;
}

void GiftAnimationEmitter::addGiftAnimation(GiftAnimationView* v, StartAction start)
{
    if (!v)
        return;
    // With types 7 then 7, only the first is kept; with 7, 8, 7, all three are queued.
    if (repeatsLast(v->type())) {
        v->deleteLater();
        return;
    }
    // A view with neither an owner nor a superview gets the emitter as its parent.
    if (!v->parent() && !v->superview())
        v->setParent(this);
    m_queue.append({v, std::move(start)});
    connect(v, &GiftAnimationView::finishedChanged, this, [this, v](bool finished) {
        if (finished)
            firstEnded(v);
    });
    // A view taken down with the room that showed it never reports its end: the queue goes on without it,
    // on the next turn of the clock, since the room may still be in the middle of its own destruction.
    connect(v, &QObject::destroyed, this, [this, v] {
        kit::Clock::shared().afterDelay(this, 0, [this, v] { firstEnded(v); });
    });
    if (m_queue.size() == 1)
        startFirst();
}

void GiftAnimationEmitter::firstEnded(GiftAnimationView* view)
{
    const qsizetype at = [&] {
        // A null entry, whose view is already deleted, counts as the one that ended, so a late
        // destroyed notice still advances the queue.
        for (qsizetype i = 0; i < m_queue.size(); ++i)
            if (m_queue.at(i).view == view || !m_queue.at(i).view)
                return i;
        return qsizetype(-1);
    }();
    if (at < 0)
        return;
    const Entry ended = m_queue.takeAt(at);
    if (ended.view) {
        ended.view->disconnect(this);
        ended.view->deleteLater();
    }
    // Only the head's removal starts the next view, so the playing one is never disturbed.
    if (at == 0)
        startFirst();
}

void GiftAnimationEmitter::startFirst()
{
    // This skips views that were deleted while they waited.
    while (!m_queue.isEmpty() && !m_queue.first().view)
        m_queue.removeFirst();
    if (m_queue.isEmpty())
        return;
    const Entry first = m_queue.first();
    if (first.start)
        first.start(first.view);
}
