/*
 * Drives DynamicBehaviors frame by frame from the shared Clock. The frame callback is registered
 * when a behavior is added and cleared once no behaviors remain or the reference view is gone.
 * Each step applies gravity to velocities, moves the items, lets collision behaviors correct
 * positions and velocities, then drops items far below the reference view.
 */
#include "kit/DynamicAnimator.h"

#include "kit/Clock.h"
#include "kit/CollisionBehavior.h"
#include "kit/GravityBehavior.h"
#include "kit/View.h"

#include <QSet>

namespace kit {

DynamicAnimator::DynamicAnimator(View* referenceView, QObject* parent)
    : QObject(parent ? parent : referenceView), m_reference(referenceView)
{
}

DynamicAnimator::~DynamicAnimator()
{
    if (m_frameCallback)
        Clock::shared().removeFrameCallback(m_frameCallback);
}

void DynamicAnimator::addBehavior(DynamicBehavior* behavior)
{
    if (!behavior || behaviors().contains(behavior))
        return;
    behavior->setParent(this);
    m_behaviors.append(behavior);
    startStepping();
}

void DynamicAnimator::removeBehavior(DynamicBehavior* behavior)
{
    if (!behavior || !m_behaviors.removeAll(behavior))
        return;
    behavior->deleteLater();
}

void DynamicAnimator::removeAllBehaviors()
{
    for (DynamicBehavior* behavior : behaviors())
        removeBehavior(behavior);
}

QList<DynamicBehavior*> DynamicAnimator::behaviors() const
{
    QList<DynamicBehavior*> alive;
    // Guarded pointers turn null when a behavior is deleted elsewhere; those are skipped here.
    for (const QPointer<DynamicBehavior>& b : m_behaviors)
        if (b)
            alive.append(b);
    return alive;
}

void DynamicAnimator::startStepping()
{
    if (m_frameCallback || !m_reference)
        return;
    m_lastMs = Clock::shared().now();
    m_frameCallback = Clock::shared().addFrameCallback(this, [this](qint64 now) { return step(now); });
}

bool DynamicAnimator::step(qint64 nowMs)
{
    const QList<DynamicBehavior*> all = behaviors();
    if (!m_reference || all.isEmpty()) {
        // Cleared so that a later addBehavior registers a fresh callback.
        m_frameCallback = 0;
        return false;
    }
    // Elapsed time is capped, so a long gap between frames advances at most kMaxStepSeconds, and a
    // clock that goes backwards gives 0.
    const double dt = qBound(0.0, double(nowMs - m_lastMs) / 1000.0, kMaxStepSeconds);
    m_lastMs = nowMs;

    QSet<View*> items;
    for (DynamicBehavior* b : all)
        for (View* item : b->items())
            items.insert(item);
    for (auto it = m_velocities.begin(); it != m_velocities.end();)
        it = items.contains(it.key()) ? std::next(it) : m_velocities.erase(it);

    // Velocity is updated before position. An item in two gravity behaviors gets both
    // accelerations.
    for (DynamicBehavior* b : all)
        if (auto* gravity = qobject_cast<GravityBehavior*>(b))
            for (View* item : gravity->items())
                m_velocities[item] += gravity->acceleration() * dt;
    for (View* item : std::as_const(items)) {
        const QPointF v = m_velocities.value(item);
        if (!v.isNull())
            item->setCenter(item->center() + v * dt);
    }
    for (DynamicBehavior* b : all)
        if (auto* collision = qobject_cast<CollisionBehavior*>(b))
            collision->resolve(m_velocities);

    // Items that fell out of sight for good stop costing steps (contact callbacks may have changed the
    // items, so they are asked for again).
    if (m_reference) {
        // The floor is one full view height below the bottom: for bounds from 0 to 800, it is
        // 1600.
        const qreal floor = m_reference->bounds().bottom() + m_reference->bounds().height();
        const QList<DynamicBehavior*> now = behaviors();
        for (DynamicBehavior* b : now)
            for (View* item : b->items())
                if (item->center().y() > floor)
                    for (DynamicBehavior* other : now)
                        other->removeItem(item);
    }
    return true;
}

} // namespace kit
