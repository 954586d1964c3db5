/*
 * Keeps items resting on named floor paths: each resolve call lifts every item's box out of any
 * path it overlaps, stops its downward speed and tracks each item's contact set across steps.
 * Began and ended contacts are gathered first and reported only after every item is handled, so
 * callbacks that change items or boundaries run outside the loops.
 */
#include "kit/CollisionBehavior.h"

#include "kit/View.h"

namespace CollisionBehaviorDetail {

// Box of the item's bounds size, centred on the item's centre.
QRectF boxOf(const kit::View* item)
{
    const QSizeF size = item->bounds().size();
    return QRectF(item->center() - QPointF(size.width() / 2, size.height() / 2), size);
}

// The smallest lift (to a tenth of a point) that frees box from path; 0 when it does not overlap.
qreal liftOutOf(const QPainterPath& path, const QRectF& box)
{
    if (!path.intersects(box))
        return 0;
    // The trial lift starts at one box height and doubles until the box clears (height 10 tries
    // 10, 20, 40). Bisection then narrows the gap between a stuck lift and a free lift to 0.1, so
    // the result is at most 0.1 above the least lift that frees the box.
    qreal free = box.height();
    while (path.intersects(box.translated(0, -free))) {
        free *= 2;
        if (free > 1e5)
            return 0; // buried below the whole boundary: nothing sensible to do
    }
    qreal stuck = 0;
    while (free - stuck > 0.1) {
        const qreal mid = (stuck + free) / 2;
        (path.intersects(box.translated(0, -mid)) ? stuck : free) = mid;
    }
    return free;
}

} // namespace CollisionBehaviorDetail

namespace kit {

void CollisionBehavior::addBoundaryWithIdentifier(const QString& identifier, const QPainterPath& path)
{
    m_boundaries[identifier] = path;
}

void CollisionBehavior::removeBoundaryWithIdentifier(const QString& identifier)
{
    m_boundaries.erase(identifier);
}

void CollisionBehavior::removeAllBoundaries()
{
    m_boundaries.clear();
}

QStringList CollisionBehavior::boundaryIdentifiers() const
{
    QStringList ids;
    for (const auto& [id, path] : m_boundaries)
        ids.append(id);
    return ids;
}

QPainterPath CollisionBehavior::boundaryWithIdentifier(const QString& identifier) const
{
    const auto it = m_boundaries.find(identifier);
    return it == m_boundaries.end() ? QPainterPath() : it->second;
}

void CollisionBehavior::resolve(QHash<View*, QPointF>& velocities)
{
    using namespace CollisionBehaviorDetail;
    // Contact sets of items that left the behavior are dropped without an ended report.
    const QList<View*> current = items();
    for (auto it = m_contacts.begin(); it != m_contacts.end();)
        it = current.contains(it.key()) ? std::next(it) : m_contacts.erase(it);
    // Callbacks may change the items or the boundaries: collect first, report after.
    struct Event {
        QPointer<View> item;
        QString identifier;
        QPointF point;
        bool began;
    };
    QList<Event> events;
    for (View* item : current) {
        QSet<QString>& touching = m_contacts[item];
        for (const auto& [id, path] : m_boundaries) {
            // The box is taken anew for each boundary, so each boundary sees the item where
            // earlier boundaries already lifted it.
            QRectF box = boxOf(item);
            const qreal lift = liftOutOf(path, box);
            // Resting exactly on the surface counts as touching it.
            const bool touches = lift > 0 || path.intersects(box.translated(0, 0.5));
            if (lift > 0) {
                item->setCenter(item->center() - QPointF(0, lift));
                box.translate(0, -lift);
                QPointF& v = velocities[item];
                // Positive y points down, so only downward speed is zeroed and upward speed is
                // kept.
                v.setY(qMin<qreal>(0, v.y()));
            }
            if (touches && !touching.contains(id)) {
                touching.insert(id);
                events.append({item, id, QPointF(box.center().x(), box.bottom()), true});
            } else if (!touches && touching.remove(id)) {
                events.append({item, id, QPointF(), false});
            }
        }
        // Identifiers whose boundary is gone are forgotten without an ended event. One added again
        // under the same identifier before this step keeps its contact.
        for (auto t = touching.begin(); t != touching.end();) {
            if (m_boundaries.count(*t))
                ++t;
            else
                t = touching.erase(t);
        }
    }
    // A callback may delete this behavior or an item; these guards then skip the remaining events.
    const QPointer<CollisionBehavior> self(this);
    for (const Event& e : std::as_const(events)) {
        if (!self || !e.item)
            continue;
        if (e.began && beganContact)
            beganContact(e.item, e.identifier, e.point);
        else if (!e.began && endedContact)
            endedContact(e.item, e.identifier);
    }
}

} // namespace kit
