#pragma once
#include "kit/DynamicBehavior.h"

#include <QHash>
#include <QPainterPath>
#include <QPointF>
#include <QSet>
#include <QString>
#include <functional>
#include <map>

namespace kit {

// Keeps its items out of named boundaries, closed paths in the reference view's coordinates. Boundaries are
// floors: an item whose box (its bounds about its centre, whatever its rotation) overlaps one is lifted
// straight up until it rests on it, and loses its downward speed. Contact with a boundary begins on the
// first step that finds the item touching it and ends on the first step that does not; a boundary removed
// and added again under the same identifier between two steps keeps its contacts.
class CollisionBehavior : public DynamicBehavior {
    Q_OBJECT
public:
    explicit CollisionBehavior(QObject* parent = nullptr) : DynamicBehavior(parent) {}

    void addBoundaryWithIdentifier(const QString& identifier, const QPainterPath& path);
    void removeBoundaryWithIdentifier(const QString& identifier);
    void removeAllBoundaries();
    QStringList boundaryIdentifiers() const;
    QPainterPath boundaryWithIdentifier(const QString& identifier) const;

    // item, boundary identifier, contact point (the middle of the item's bottom edge where it rests).
    std::function<void(View* item, const QString& identifier, const QPointF& point)> beganContact;
    std::function<void(View* item, const QString& identifier)> endedContact;

    // One step of the animator: lifts the items out of the boundaries, zeroing the downward part of
    // their velocities, and reports the contacts that began or ended.
    void resolve(QHash<View*, QPointF>& velocities);

private:
    std::map<QString, QPainterPath> m_boundaries;
    QHash<View*, QSet<QString>> m_contacts;
};

} // namespace kit
