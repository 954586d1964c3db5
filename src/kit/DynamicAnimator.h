#pragma once
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>

namespace kit {

class DynamicBehavior;
class View;

// Moves the items of its behaviours (views inside the reference view) on every frame of kit::Clock:
// gravity accelerates them, their velocities move their centres, collision keeps them out of boundaries.
// An item that falls more than a screen below the reference view leaves every behaviour. The animator
// steps while it has behaviours and a reference view; it owns the behaviours added to it.
class DynamicAnimator : public QObject {
    Q_OBJECT
public:
    // Longest step, in seconds: a late frame does not throw items through a boundary.
    static constexpr double kMaxStepSeconds = 0.05;

    explicit DynamicAnimator(View* referenceView, QObject* parent = nullptr);
    ~DynamicAnimator() override;

    View* referenceView() const { return m_reference; }
    void addBehavior(DynamicBehavior* behavior);
    void removeBehavior(DynamicBehavior* behavior);
    void removeAllBehaviors();
    QList<DynamicBehavior*> behaviors() const;
    bool isRunning() const { return m_frameCallback != 0; }

    QPointF velocityOfItem(View* item) const { return m_velocities.value(item); }

private:
    void startStepping();
    bool step(qint64 nowMs);

    QPointer<View> m_reference;
    QList<QPointer<DynamicBehavior>> m_behaviors;
    QHash<View*, QPointF> m_velocities;
    int m_frameCallback = 0;
    qint64 m_lastMs = 0;
};

} // namespace kit
