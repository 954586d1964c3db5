#pragma once
#include "kit/DynamicBehavior.h"

#include <QPointF>

namespace kit {

// Accelerates its items along gravityDirection; a magnitude of 1 is 1000 points per second squared.
class GravityBehavior : public DynamicBehavior {
    Q_OBJECT
public:
    static constexpr qreal kPointsPerSecondSquared = 1000;

    explicit GravityBehavior(QObject* parent = nullptr) : DynamicBehavior(parent) {}

    QPointF gravityDirection = QPointF(0, 1);
    qreal magnitude = 1;

    QPointF acceleration() const { return gravityDirection * magnitude * kPointsPerSecondSquared; }
};

} // namespace kit
